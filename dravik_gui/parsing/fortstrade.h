#ifndef FORTSTRADE_H
#define FORTSTRADE_H

#include "dravik_global.h"

#include <vector>

namespace Velmora {
namespace Forts {

// Folds the deals of one instrument into round trips. Quantities are signed:
// positive for a purchase, negative for a sale.
class DRAVIK_EXPORT Trade {
public:
    enum { Long = 0, Short = 1, Flat = 2 };

    Trade();
    Trade(const Trade& other);
    Trade& operator=(const Trade& other);

    void add(double price, double quantity);
    void close(double price, double quantity);
    void open(double price, double quantity);

    double position() const;
    double openPrice() const;
    double sellPrice() const;
    double buyPrice() const;
    double margin() const;
    double lastMargin() const;
    int direction();

    double sellAmount() const { return m_sellAmount; }
    double buyAmount() const { return m_buyAmount; }
    double sellQuantity() const { return m_sellQuantity; }
    double buyQuantity() const { return m_buyQuantity; }

    int count() const;
    const Trade& operator[](int i) const;
    const Trade& at(int i) const;

    double dAbs(double x) const;
    void print();

private:
    std::vector<Trade> m_history;
    double m_sellAmount;
    double m_buyAmount;
    double m_sellQuantity;
    double m_buyQuantity;
    double m_margin;
    double m_lastMargin;
    int m_direction;
};

} // namespace Forts
} // namespace Velmora

#endif // FORTSTRADE_H
