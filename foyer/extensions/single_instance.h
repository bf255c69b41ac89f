#pragma once

#include "foyer/shell/extension.h"

namespace foyer {

/// Ends a second copy of the program while it is being built, after telling the first.
class SingleInstanceExtension final : public Extension {
public:
    /// Called in the first copy, on the main thread, once for every later start.
    using Callback = std::function<void(const AppHandle&, const std::vector<std::string>& arguments,
                                        const std::string& working_directory)>;

    explicit SingleInstanceExtension(Callback on_second_instance) : m_callback(std::move(on_second_instance)) {}

    std::string_view name() const override { return "single-instance"; }
    Result<> initialise(const AppHandle& app, const Json& section) override;

private:
    Callback m_callback;
    std::unique_ptr<InstanceGuard> m_guard;
};

}  // namespace foyer
