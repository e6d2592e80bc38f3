#pragma once

#include <QString>

// Who is working and where: stamped into outlet records, notes and stored reports.
QString GetNetworkUserName();  // the account the process runs as, "Not Known" when it cannot be read
QString CurrentMachineName();  // the host name, "(Not Known)" when it cannot be read
