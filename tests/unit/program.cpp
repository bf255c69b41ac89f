#include "tests/unit/program.h"

#include "lib/update_flow.h"

namespace kestrovin::test {

Ending ending_of(const std::function<void()>& work) {
    internal::CaptureStderr();
    int code = -1;
    try {
        work();
    } catch (const ProcessEnded& ended) {
        code = ended.code;
    }
    return {code, internal::GetCapturedStderr()};
}

Ending Program::run(const std::function<void(const AppHandle&)>& script) {
    return ending_of([&] {
        auto builder = assemble(fake.platform());
        add_more(builder);
        auto context = build_app_context(embedded_assets, fake);
        context.config.plugins["updater"] = updater_section;
        const auto application = std::move(builder).build(std::move(context)).value();
        fake.while_running = [&] { script(application->handle()); };
        application->run(on_run_event);
    });
}

Ending Program::run() {
    return run([this](const AppHandle&) { fake.settle(); });
}

}  // namespace kestrovin::test
