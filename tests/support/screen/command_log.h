#pragma once

#include "shell/command_ids.h"

#include <QStringList>

// A command's request as a test reads it: its fields as text, "|" between them.
// Nothing: ""; outlet: "7"; product: "7|Corner Shop|O-0007|rice"; price input:
// "7|Corner Shop|rice", then "|06/2002|07/2002|08/2002" when a month is given; price
// history: "7|rice"; note kind: "1"; price comparison: "rice|Long rice"; window in
// front: its name; edit: its key.
QString requestText(const Commands::NoRequest&);
QString requestText(const OutletRequest& request);
QString requestText(const ProductRequest& request);
QString requestText(const PriceInputRequest& request);
QString requestText(const PriceHistoryRequest& request);
QString requestText(NoteKind kind);
QString requestText(const PriceComparisonRequest& request);
QString requestText(const FrontWindowRequest& request);
QString requestText(const EditRequest& request);

// Provides the command with one that adds each request it is run with, as text, to
// requests.
template <class Request>
void recordCommand(const Commands::Id<Request>& id, QStringList& requests) {
    Commands::provide(id, [&requests](const Request& request) { requests << requestText(request); });
}

// The same into a log of several commands: "<id>: <request as text>".
template <class Request>
void logCommand(const Commands::Id<Request>& id, QStringList& log) {
    Commands::provide(id, [&log, name = id.name](const Request& request) {
        log << name + QStringLiteral(": ") + requestText(request);
    });
}
