#include "foyer/shell/web_view_window.h"

#include "foyer/shell/application.h"

namespace foyer {
namespace {

std::unexpected<Error> window_is_gone() { return failure("the window is gone"); }

}  // namespace

WebViewWindow::WebViewWindow(Application& application, const std::shared_ptr<OpenWindow>& window)
    : m_application(&application), m_label(window->settings.label), m_window(window) {}

Result<> WebViewWindow::request(std::function<void(OpenWindow&)> action) const {
    if (m_window.expired()) return window_is_gone();
    return m_application->queue.request([window = m_window, action = std::move(action)] {
        if (const auto open = window.lock()) action(*open);
    });
}

template <class Answer>
Result<Answer> WebViewWindow::query(const std::function<Result<Answer>(OpenWindow&)>& question) const {
    return m_application->queue.query([&]() -> Result<Answer> {
        if (const auto open = m_window.lock()) return question(*open);
        return window_is_gone();
    });
}

Result<> WebViewWindow::show() const {
    return request([](OpenWindow& open) { open.window->show(); });
}

Result<> WebViewWindow::hide() const {
    return request([](OpenWindow& open) { open.window->hide(); });
}

Result<> WebViewWindow::unminimise() const {
    return request([](OpenWindow& open) { open.window->unminimise(); });
}

Result<> WebViewWindow::set_focus() const {
    return request([](OpenWindow& open) { open.window->set_focus(); });
}

Result<> WebViewWindow::set_size(Size inner_size) const {
    return request([=](OpenWindow& open) { open.window->set_inner_size(inner_size); });
}

Result<> WebViewWindow::set_position(Position outer_position) const {
    return request([=](OpenWindow& open) { open.window->set_outer_position(outer_position); });
}

Result<> WebViewWindow::navigate(const Url& url) const {
    return request([address = url.text()](OpenWindow& open) { open.view->navigate(address); });
}

Result<> WebViewWindow::evaluate(std::string script) const {
    return request([script = std::move(script)](OpenWindow& open) { open.view->evaluate(script); });
}

Result<> WebViewWindow::destroy() const {
    if (m_window.expired()) return window_is_gone();
    return m_application->queue.post([self = *this] {
        if (!self.m_window.expired()) self.m_application->windows.destroy(self);
    });
}

Result<bool> WebViewWindow::is_visible() const {
    return query<bool>([](OpenWindow& open) { return open.window->is_visible(); });
}

Result<Size> WebViewWindow::inner_size() const {
    return query<Size>([](OpenWindow& open) { return open.window->inner_size(); });
}

Result<Size> WebViewWindow::outer_size() const {
    return query<Size>([](OpenWindow& open) { return open.window->outer_size(); });
}

Result<Monitor> WebViewWindow::current_monitor() const {
    return query<Monitor>([](OpenWindow& open) -> Result<Monitor> {
        if (const auto monitor = open.window->monitor()) return *monitor;
        return failure("the window is on no monitor");
    });
}

Result<Url> WebViewWindow::current_url() const {
    return query<Url>([](OpenWindow& open) { return Url::parse(open.view->current_address()); });
}

}  // namespace foyer
