#include "foyer/extensions/opener.h"

namespace foyer {

Result<> Opener::open(const Url& url) const {
    // A "tel:" or "mailto:" address keeps its quotes and blanks, and the system pastes it into a command line.
    return m_desktop.open_with_default_handler(percent_encode(url.text(), "\" "));
}

Result<> OpenerExtension::initialise(const AppHandle& app, const Json&) {
    app.manage<Opener>(app.desktop());
    return {};
}

}  // namespace foyer
