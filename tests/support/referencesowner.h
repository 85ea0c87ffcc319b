#ifndef REFERENCESOWNER_H
#define REFERENCESOWNER_H

class DatabaseGateway;
class QObject;
class ReferencesWidget;

// Stands in for the main window behind a references editor: each page's
// request is filled by the gateway into the model the page holds (a new
// one the first time) and handed back through the page's update slot
// before the request returns. A failed fill hands nothing back.
namespace ReferencesOwner {

void serve(ReferencesWidget* window, DatabaseGateway* gateway, QObject* context);

} // namespace ReferencesOwner

#endif // REFERENCESOWNER_H
