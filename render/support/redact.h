// Passwords out of the texts a run shows: a connection string or URI as
// messages name it.
#ifndef NIVRA_RENDER_REDACT_H
#define NIVRA_RENDER_REDACT_H

#include <string>
#include <string_view>

namespace nivra::render {

// `text` with "***" for every password in it: the value of each
// password= or pwd= keyword (libpq's and ODBC's keyword=value forms, the
// value quoted with '...' and backslash escapes, or up to a space), and the
// password of each URI's user (scheme://user:password@host).
std::string Redacted(std::string_view text);

}  // namespace nivra::render

#endif
