#ifndef COMPOUNDFILE_H
#define COMPOUNDFILE_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

// An OLE2 compound file, the container of Excel 97-2003 workbooks: its
// named streams read with every offset, chain and name checked, and a
// plain file of one stream written afresh.
class CompoundFile {
public:
    // The largest name a directory entry holds, terminator included.
    static constexpr int MaxNameBytes = 64;

    explicit CompoundFile(const QByteArray& bytes);

    bool open();
    // The named stream (names compared ignoring case); false when it is
    // missing or its chain is broken.
    bool stream(const QString& name, QByteArray* out);
    // Why open or stream failed, for a warning line; empty for a file that
    // is simply no compound file or has no such stream.
    QString problem() const { return m_problem; }

    // A compound file of 4096-byte sectors that holds the stream alone,
    // laid out in one run after the header; no mini stream.
    static QByteArray single(const QString& name, const QByteArray& stream);

private:
    qint64 offsetOf(quint32 sector) const { return qint64(sector + 1) * m_sector; }
    bool read(quint32 start, qint64 size, QByteArray* out) const;
    template <typename SectorAt>
    static bool readChain(const QVector<quint32>& fat, quint32 start, qint64 size, int unit, SectorAt sectorAt,
        QByteArray* out);

    const QByteArray& m_bytes;
    int m_sector = 512;
    qint64 m_sectors = 0;
    QVector<quint32> m_fat;
    QString m_problem;
};

#endif // COMPOUNDFILE_H
