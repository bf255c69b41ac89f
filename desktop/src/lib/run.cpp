/*
 * Assembles the program and runs it to its end. Extensions, shared state and handlers go onto a
 * builder, the context is created on a thread of its own, and the built application then enters
 * its event loop. `setup` is only registered here, so the state that later steps look up, such as
 * the pending update, is registered along with it.
 */
#include "lib/run.h"

#include "foyer/extensions/clipboard.h"
#include "foyer/extensions/notification.h"
#include "foyer/extensions/opener.h"
#include "foyer/extensions/single_instance.h"
#include "lib/build_settings.h"
#include "lib/context.h"
#include "lib/setup.h"
#include "lib/update_flow.h"
#include "lib/window_events.h"
#include "panel/open_panel.h"

namespace kestrovin {

using namespace foyer;

namespace {

// 8 shifted left by 20 bits is 8,388,608 bytes, the 8 MiB that the error text below names.
constexpr std::size_t CONTEXT_THREAD_STACK_SIZE = std::size_t{8} << 20;

AppContext build_context_on_its_thread(const Platform& platform) {
    std::optional<AppContext> context;
    // The thread fills `context` through a reference, which relies on `run_on_thread` returning
    // only after the work has ended.
    const auto run_context_builder = [&, assets = embedded_assets] {
        completes([&] { context = build_app_context(assets, platform.windows); });
    };
    const auto ran = platform.system.run_on_thread("create context", CONTEXT_THREAD_STACK_SIZE, run_context_builder);
    if (!ran) fatal("unable to create thread with 8MiB stack: ", ran.error().text);
    // The thread ran but left no result, which is a different failure from a thread that never
    // started.
    if (!context) fatal("creating the generated context failed");
    return std::move(*context);
}

}  // namespace

Builder assemble(const Platform& platform) {
    Builder builder{platform};
    // First, so that a second copy ends before anything else has started.
    builder.add_extension(std::make_unique<SingleInstanceExtension>(on_second_instance));
    builder.add_extension(std::make_unique<ClipboardExtension>());
    builder.manage<PendingUpdate>();
    builder.add_extension(std::make_unique<NotificationExtension>());
    builder.add_extension(std::make_unique<OpenerExtension>());
    builder.add_menu_event_handler(on_panel_menu_event);
    builder.set_setup(setup);
    builder.add_window_event_handler(on_window_event);
    return builder;
}

void run(const Platform& platform, const std::function<void(Builder&)>& add_more) {
    const auto application = or_exit(platform.system, [&] {
        auto builder = assemble(platform);
        // Additions come after the program's own registrations and before the build, which
        // consumes the builder.
        if (add_more) add_more(builder);
        auto built = std::move(builder).build(build_context_on_its_thread(platform));
        if (!built) fatal("failed to start Kestrovin: ", built.error().text);
        return std::move(*built);
    });
    application->run(on_run_event);
}

}  // namespace kestrovin
