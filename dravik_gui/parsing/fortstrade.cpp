#include "fortstrade.h"

namespace Velmora {
namespace Forts {

Trade::Trade()
    : m_sellAmount(0.0)
    , m_buyAmount(0.0)
    , m_sellQuantity(0.0)
    , m_buyQuantity(0.0)
    , m_margin(0.0)
    , m_lastMargin(0.0)
    , m_direction(Flat)
{
}

Trade::Trade(const Trade& other) = default;
Trade& Trade::operator=(const Trade& other) = default;

void Trade::add(double price, double quantity)
{
    const double pos = m_sellQuantity + m_buyQuantity;
    if (pos == 0.0) {
        m_direction = quantity > 0 ? Long : Short;
        open(price, quantity);
        return;
    }
    const double next = pos + quantity;
    if (pos * next < 0) {
        // The deal reverses the position: close it whole, open the rest.
        close(price, -pos);
        m_direction = next > 0 ? Long : Short;
        open(price, next);
    } else {
        close(price, quantity);
    }
}

void Trade::close(double price, double quantity)
{
    if (quantity > 0) {
        m_buyQuantity += quantity;
        m_buyAmount += price * quantity;
    } else {
        m_sellQuantity += quantity;
        m_sellAmount += price * quantity;
    }
    if (m_sellQuantity + m_buyQuantity != 0.0)
        return;

    const double result = m_sellQuantity * sellPrice() - m_buyQuantity * buyPrice();
    const double previous = m_margin;
    m_margin = previous + result;
    m_lastMargin = m_margin - previous;

    Trade snapshot;
    snapshot.m_sellAmount = m_sellAmount;
    snapshot.m_buyAmount = m_buyAmount;
    snapshot.m_sellQuantity = m_sellQuantity;
    snapshot.m_buyQuantity = m_buyQuantity;
    snapshot.m_margin = m_margin;
    snapshot.m_lastMargin = m_lastMargin;
    snapshot.m_direction = m_direction;
    m_history.push_back(snapshot);

    m_sellAmount = m_buyAmount = m_sellQuantity = m_buyQuantity = 0.0;
    m_direction = Flat;
}

void Trade::open(double price, double quantity)
{
    if (quantity > 0) {
        m_buyQuantity = quantity;
        m_buyAmount = price * quantity;
    } else {
        m_sellQuantity = quantity;
        m_sellAmount = price * quantity;
    }
}

double Trade::position() const
{
    return m_sellQuantity + m_buyQuantity;
}

double Trade::openPrice() const
{
    const double pos = position();
    if (pos > 0)
        return m_buyAmount / m_buyQuantity;
    if (pos < 0)
        return m_sellAmount / m_sellQuantity;
    return 0.0;
}

double Trade::sellPrice() const
{
    return m_sellQuantity == 0.0 ? 0.0 : m_sellAmount / dAbs(m_sellQuantity);
}

double Trade::buyPrice() const
{
    return m_buyQuantity == 0.0 ? 0.0 : m_buyAmount / m_buyQuantity;
}

double Trade::margin() const
{
    return m_margin;
}

double Trade::lastMargin() const
{
    return m_lastMargin;
}

int Trade::direction()
{
    return m_direction;
}

int Trade::count() const
{
    return static_cast<int>(m_history.size());
}

const Trade& Trade::operator[](int i) const
{
    return m_history[static_cast<size_t>(i)];
}

const Trade& Trade::at(int i) const
{
    return m_history[static_cast<size_t>(i)];
}

double Trade::dAbs(double x) const
{
    return x >= 0 ? x : -x;
}

void Trade::print() { }

} // namespace Forts
} // namespace Velmora
