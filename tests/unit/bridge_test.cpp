#include "panel/open_panel.h"
#include "panel/panel_state.h"
#include "tests/support/invoke_key.h"
#include "tests/unit/program.h"

namespace kestrovin::test {
namespace {

TEST(Catalogue, HasEveryManifestWithItsRulesAndDefaults) {
    std::vector<std::string> summary;
    const auto catalogue = build_permission_catalogue();
    for (const auto& [name, manifest] : catalogue) {
        const auto defaults = resolve_permission(catalogue, name + ":default").value().allowed_commands.size();
        summary.push_back(concat(name, " ", std::to_string(manifest.rules.size()), " ", std::to_string(defaults)));
    }
    EXPECT_THAT(summary, ElementsAre("clipboard-manager 14 0", "core 0 97", "core:app 36 8", "core:event 8 4",
                                     "core:image 10 5", "core:menu 44 22", "core:path 18 9", "core:resources 2 1",
                                     "core:tray 32 16", "core:webview 36 4", "core:window 158 28",
                                     "global-shortcut 10 0", "notification 34 17", "opener 7 2", "updater 8 4"));
}

TEST(Catalogue, ResolvesRulesSetsAndScopes) {
    auto catalogue = build_permission_catalogue();
    const auto denial = resolve_permission(catalogue, "notification:deny-is-permission-granted").value();
    EXPECT_THAT(denial.allowed_commands, IsEmpty());
    EXPECT_THAT(denial.denied_commands, ElementsAre("plugin:notification|is_permission_granted"));

    const auto opener = resolve_permission(catalogue, "opener:default").value();
    EXPECT_THAT(opener.allowed_commands, ElementsAre("plugin:opener|open_url", "plugin:opener|reveal_item_in_dir"));
    EXPECT_EQ(write_json(opener.allowed_scope),
              R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])");

    catalogue["updater"].named_sets["allow-check"] = {{"allow-install"}};
    EXPECT_THAT(resolve_permission(catalogue, "updater:allow-check")->allowed_commands,
                ElementsAre("plugin:updater|install"));
}

TEST(Authority, AddsNoPartOfAGrantThatDoesNotResolve) {
    CommandAuthority authority{build_permission_catalogue()};
    const auto error_with = [&](const std::string& permission, const std::string& pattern = ORIGIN + "/*") {
        return error_of(authority.add_grant({"grant", {pattern}, true, {"main"}, {"updater:allow-check", permission}}));
    };
    EXPECT_EQ(error_with("notification:allow-all"), "manifest notification has no permission allow-all");
    EXPECT_THAT(error_with("shell:default"),
                AllOf(HasSubstr("shell"), HasSubstr("clipboard-manager, core, core:app, ")));
    EXPECT_THAT(error_with("default"), StartsWith("unknown permission manifest"));
    EXPECT_EQ(error_with("opener:a:b"), "invalid permission identifier 'opener:a:b'");
    EXPECT_EQ(error_with("opener:default", "null/*"), "invalid URL pattern 'null/*'");
    EXPECT_FALSE(authority.admits({"main", url(ORIGIN)}, "plugin:updater|check"));
}

TEST(Authority, LetsADenialOverruleOnlyWhereItsGrantApplies) {
    CommandAuthority authority{build_permission_catalogue()};
    EXPECT_TRUE(authority.add_grant({"all", {}, true, {"main", "panel"}, {"updater:default"}}));
    EXPECT_TRUE(authority.add_grant({"but", {}, true, {"panel"}, {"updater:deny-install"}}));
    const auto page = url("foyer://foyer.localhost/");
    EXPECT_TRUE(authority.admits({"main", page, true}, "plugin:updater|install"));
    EXPECT_FALSE(authority.admits({"panel", page, true}, "plugin:updater|install"));
    EXPECT_TRUE(authority.admits({"panel", page, true}, "plugin:updater|check"));
}

const std::string NOTIFY =
    R"({"command":"plugin:notification|notify","arguments":{"options":{"title":"T","body":"B"}}})";

struct Bridge : Test {
    Bridge() {
        program.add_more = [](Builder& builder) { builder.manage<PanelState>(false); };
    }

    std::string key() { return invoke_key_in(program.main().view); }

    /// The outcome with which the page's call is settled.
    std::string send(FakeWindow& window, const std::string& sender, const std::string& key, const std::string& body) {
        window.evaluated.clear();
        window.events.on_message(sender, concat(key, "\n7\n", body));
        program.fake.settle();
        const auto& reply = window.evaluated.at(0);
        return reply.substr(reply.find("(7,") + 3, reply.size() - reply.find("(7,") - 5);
    }

    std::string send(const std::string& body) { return send(program.main(), ORIGIN + "/any?x#y", key(), body); }

    Program program;
};

TEST_F(Bridge, AdmitsTheThreeNotificationCommandsFromTheDashboardInTheMainWindow) {
    EXPECT_EQ(program.run([&](const AppHandle&) {
        EXPECT_EQ(send(R"({"command":"plugin:notification|is_permission_granted"})"), R"({"value":true})");
        EXPECT_EQ(send(R"({"command":"plugin:notification|request_permission"})"), R"({"value":"granted"})");
        EXPECT_EQ(send(NOTIFY), R"({"value":null})");
    }),
              Ending{0});
    EXPECT_THAT(program.fake.notifications, ElementsAre(FieldsAre("example.kestrovin.desktop", "Kestrovin", "T", "B")));
}

TEST_F(Bridge, RefusesEveryOtherSenderKeyAndCommand) {
    const auto refusal = R"({"error":"this page may not use that command"})"s;
    EXPECT_EQ(program.run([&](const AppHandle& app) {
        for (const auto& sender :
             {"http://foyer.localhost/index.html"s, "data:text/html,x"s, "about:blank"s, ""s, ORIGIN + ":8443/",
              "http://app.kestrovin.example/"s, "blob:" + ORIGIN + "/id", "https://other.example/" + ORIGIN}) {
            EXPECT_EQ(send(program.main(), sender, key(), NOTIFY), refusal) << sender;
        }
        open_panel(app, std::nullopt);
        program.fake.settle();
        EXPECT_EQ(send(program.panel(), ORIGIN, key(), NOTIFY), refusal);

        for (const auto& wrong : {""s, key().substr(1), key() + "x"}) {
            EXPECT_EQ(send(program.main(), ORIGIN, wrong, NOTIFY), R"({"error":"wrong invoke key"})");
        }
        int admitted = 0;
        for (const auto& [name, manifest] : build_permission_catalogue()) {
            for (const auto& [rule_name, rule] : manifest.rules) {
                for (const auto& command : rule.allowed_commands) {
                    admitted += send(write_json({{"command", qualified_command(name, command)}})) != refusal;
                }
            }
        }
        EXPECT_EQ(admitted, 3);
    }),
              Ending{0});
    EXPECT_THAT(program.fake.notifications, IsEmpty());
}

TEST_F(Bridge, RefusesEverythingBeforeTheGrant) {
    program.add_more = [](Builder& builder) {
        builder.set_setup([](const AppHandle& app) {
            app.build_window({"main", url(ORIGIN), {"Kestrovin", {}, {}}});
            return Result<>{};
        });
    };
    EXPECT_EQ(program.run([&](const AppHandle&) { EXPECT_THAT(send(NOTIFY), HasSubstr("may not")); }), Ending{0});
}

TEST_F(Bridge, RejectsBadInput) {
    const auto with_arguments = [](const std::string& arguments) {
        return concat(R"({"command":"plugin:notification|notify","arguments":)", arguments, "}");
    };
    EXPECT_EQ(program.run([&](const AppHandle&) {
        for (const auto& body :
             {""s, "not JSON"s, "[]"s, R"({"command":1})"s, with_arguments("3"), with_arguments(R"({"options":[]})"),
              with_arguments(R"({"options":{"title":1}})"), with_arguments(R"({"options":{"body":"\ud800"}})"),
              with_arguments(std::string(1 << 20, '[') + std::string(1 << 20, ']'))}) {
            EXPECT_THAT(send(body), StartsWith(R"({"error":)")) << body.substr(0, 80);
        }
        program.main().evaluated.clear();
        program.main().events.on_message(ORIGIN, concat(key(), "\n1);alert(1\n", NOTIFY));
        EXPECT_THAT(program.main().evaluated, IsEmpty());
    }),
              Ending{0});
    EXPECT_THAT(program.fake.notifications, IsEmpty());
}

}  // namespace
}  // namespace kestrovin::test
