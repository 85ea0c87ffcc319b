#ifndef QUIKMODE_H
#define QUIKMODE_H

#include <memory>

#include "probemode.h"

class Quik;

// "quik SERVICE [FOLDER]": a QUIK link on the DDE service SERVICE,
// connected to the terminal in FOLDER (the "QuikPath" setting when none is
// given) with its trade subscription started as the main window starts it.
class QuikMode : public ProbeMode
{
    Q_OBJECT
public:
    explicit QuikMode(ProbeOutput* output, QObject* parent = nullptr);
    ~QuikMode() override;

    bool start(const QStringList& arguments) override;

private:
    std::unique_ptr<Quik> link;
};

#endif // QUIKMODE_H
