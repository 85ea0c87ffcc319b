#ifndef REQUESTFILTERS_H
#define REQUESTFILTERS_H

#include "databasegateway.h"
#include "filterswidget.h"

// The gateway request of a filter panel record: the period parts that are
// switched on, the direction, the volume bounds, the grouping, and for
// accounts, strategies and symbols the ascending ids of the entries that are
// shown (active, or hidden ones shown) and ticked or of a joined kind.
DatabaseGateway::RequestFilters makeRequestFilters(const FiltersWidget::FilterData& filter);

#endif // REQUESTFILTERS_H
