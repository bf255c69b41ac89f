#include "foyer/platform/linux/linux_web_engine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "foyer/platform/linux/linux_event_loop.h"

namespace foyer {
namespace {

// A page's message travels as a prompt with this default answer: the one channel for which the engine itself reports
// the sender.
constexpr auto MESSAGE_MARKER = "foyer-message";

std::string address_of(const QUrl& url) { return url.toEncoded().toStdString(); }
QUrl url_of(const std::string& address) { return QUrl::fromEncoded(QByteArray::fromStdString(address)); }

bool is_loadable(const QUrl& url) {
    const auto scheme = url.scheme().toStdString();
    return scheme == "https" || scheme == "http" || scheme == "about" || scheme == "blob" || scheme == "data" ||
           scheme == BUILTIN_SCHEME;
}

class BuiltinPages final : public QWebEngineUrlSchemeHandler {
public:
    using Source = decltype(WebViewEvents::on_builtin_request);

    BuiltinPages(Source source, QObject* owner) : QWebEngineUrlSchemeHandler(owner), m_source(std::move(source)) {}

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const auto page = m_source(address_of(job->requestUrl()));
        if (!page) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* bytes = new QBuffer(job);
        bytes->setData(QByteArray::fromStdString(page->bytes));
        job->reply(QByteArray::fromStdString(page->content_type), bytes);
    }

private:
    Source m_source;
};

class Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* owner, WebViewEvents events)
        : QWebEnginePage(profile, owner), m_events(std::move(events)) {
        connect(this, &Page::loadStarted, [this] { report_load(PageLoad::Started); });
        // A refused navigation also ends here, unsuccessfully, with the old page still shown.
        connect(this, &Page::loadFinished, [this] { report_load(PageLoad::Finished); });
        connect(this, &Page::newWindowRequested, [this](const QWebEngineNewWindowRequest& request) {
            if (m_events) m_events->on_new_window(address_of(request.requestedUrl()));
        });
    }

    void stop_events() { m_events.reset(); }

private:
    void report_load(PageLoad load) {
        if (m_events) m_events->on_page_load(load);
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool is_top_level) override {
        // The toolkit has no text for an address that it finds invalid, so nobody could be asked about it.
        const bool allowed = !is_top_level || (m_events && url.isValid() && m_events->on_navigation(address_of(url)));
        // An address that the engine cannot load it would hand to the system by itself.
        return allowed && is_loadable(url);
    }

    bool javaScriptPrompt(const QUrl& sender, const QString& text, const QString& answer, QString* result) override {
        if (answer != MESSAGE_MARKER) return QWebEnginePage::javaScriptPrompt(sender, text, answer, result);
        // The sender is only an origin, and a page at one of these addresses has borrowed its own from another.
        const bool is_borrowed = url().scheme() == "blob" || url().scheme() == "about";
        if (m_events) m_events->on_message(address_of(is_borrowed ? url() : sender), text.toStdString());
        return false;
    }

    // Standard error is for the program's own lines.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

    std::optional<WebViewEvents> m_events;
};

class LinuxWebView final : public WebView {
public:
    LinuxWebView(QWidget& window, QWebEngineProfile& profile, const WebViewSettings& settings, WebViewEvents events)
        : m_view(new QWebEngineView(&window)), m_page(new Page(&profile, m_view, std::move(events))) {
        QWebEngineScript script;
        script.setSourceCode(QString::fromStdString(settings.startup_script));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);  // as on Windows, where there is no choice
        m_page->scripts().insert(script);
        m_view->setPage(m_page);
        window.layout()->addWidget(m_view);
        m_page->load(url_of(settings.start_address));
    }

    ~LinuxWebView() override { m_page->stop_events(); }

    void navigate(const std::string& address) override {
        // Queued, because the engine must not be entered from one of its own events.
        const auto url = url_of(address);
        QMetaObject::invokeMethod(m_page, [page = m_page, url] { page->load(url); }, Qt::QueuedConnection);
    }

    void evaluate(const std::string& script) override { m_page->runJavaScript(QString::fromStdString(script)); }
    std::string current_address() override { return address_of(m_page->url()); }

private:
    // Both go with the window's widget.
    QWebEngineView* m_view;
    Page* m_page;
};

QWebEngineProfile* create_profile(const WebViewSettings& settings, BuiltinPages::Source builtin_pages) {
    auto* profile = settings.profile_folder ? new QWebEngineProfile("default") : new QWebEngineProfile;
    if (settings.profile_folder) {
        profile->setPersistentStoragePath(QString::fromStdString(*settings.profile_folder / "storage"));
        profile->setCachePath(QString::fromStdString(*settings.profile_folder / "cache"));
    }
    profile->setHttpUserAgent(QString::fromStdString(settings.user_agent));
    // Under any other policy, some navigations to "mailto:" and the like are dropped without a question.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    profile->installUrlSchemeHandler(QByteArray::fromStdString(std::string{BUILTIN_SCHEME}),
                                     new BuiltinPages(std::move(builtin_pages), profile));
    return profile;
}

}  // namespace

LinuxWebEngine::LinuxWebEngine() {
#ifdef NDEBUG
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");  // the engine's own switch for its developer tools
#endif
    QWebEngineUrlScheme scheme{QByteArray::fromStdString(std::string{BUILTIN_SCHEME})};
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    QWebEngineUrlScheme::registerScheme(scheme);
}

Result<std::unique_ptr<WebView>> LinuxWebEngine::create_view(Window& window, const WebViewSettings& settings,
                                                             WebViewEvents events) {
    if (!m_profile) m_profile = create_profile(settings, events.on_builtin_request);
    auto& widget = *static_cast<QWidget*>(window.native_handle());
    auto view = std::make_unique<LinuxWebView>(widget, *m_profile, settings, std::move(events));
    return view;
}

std::string LinuxWebEngine::builtin_origin() { return concat(BUILTIN_SCHEME, "://", BUILTIN_HOST); }

std::string LinuxWebEngine::message_function() {
    return concat("(ask => text => ask(text, '", MESSAGE_MARKER, "'))(window.prompt.bind(window))");
}

void LinuxWebEngine::shut_down() {
    // Cookies reach the disk only when pages, profile and toolkit go, in this order.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete std::exchange(m_profile, nullptr);
    LinuxEventLoop::stop_toolkit();
}

}  // namespace foyer
