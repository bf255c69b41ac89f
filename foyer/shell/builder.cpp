#include "foyer/shell/builder.h"

namespace foyer {

Result<std::unique_ptr<Application>> Builder::build(AppContext context) && {
    auto application = std::make_unique<Application>(m_platform, std::move(context), std::move(m_invoke_key),
                                                     std::move(m_states), std::move(m_handlers));
    for (auto& extension : m_extensions) {
        const auto added = application->add_extension(std::move(extension));
        if (!added) return std::unexpected(added.error());
    }
    return application;
}

}  // namespace foyer
