#ifndef CHARTLABELS_H
#define CHARTLABELS_H

#include <QPair>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

// The labels of an axis as they were added: their UTF-8 texts one after
// another in one buffer, and their positions where they are not simply
// 0, 1, 2 … A text is decoded only when it is asked for; the label of a
// data index is the last one added there. Copies share the labels.
class ChartLabels {
public:
    ChartLabels();
    explicit ChartLabels(const QVector<QPair<double, QString>>& labels);

    void add(double position, const char* utf8);
    // Empties the labels, keeping their memory, when no copy shares them;
    // false, and nothing done, when one does.
    bool clearIfAlone();

    int size() const;
    bool isEmpty() const;
    // Label i stands at position i, for every i.
    bool inOrder() const;
    double position(int label) const;
    QString text(int label) const;
    QVector<QPair<double, QString>> pairs() const;

    // The label drawn at data index `index`, -1 for none. Positions round
    // to their nearest index; non-finite and far-away ones stand nowhere.
    int at(int index) const;

private:
    struct Labels {
        std::vector<double> positions; // empty while label i stands at i
        std::vector<int> ends; // of each text in `texts`
        std::vector<char> texts;
    };

    void add(double position, const char* utf8, size_t length);
    // The labels, of this object alone.
    Labels& own();
    // Records the position of the label about to be added.
    void placeApart(double position);
    void buildIndex() const;

    std::shared_ptr<Labels> m_labels;
    // Out of order: (index, label) sorted, the last label of an index last.
    mutable std::vector<std::pair<int, int>> m_byIndex;
    mutable bool m_indexed = false;
};

#endif // CHARTLABELS_H
