#include "shell/command_ids.h"
#include "tests/support/screen/program_state_guard.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A command can be run with this request.
template <class Request, class Given>
concept RunsWith = requires(const Commands::Id<Request>& id, const Given& given) {
    Commands::run(id, given);
};

// A command's id takes only the request type it names: another does not compile.
static_assert(RunsWith<PriceInputRequest, PriceInputRequest>);
static_assert(!RunsWith<PriceInputRequest, ProductRequest>);
static_assert(!RunsWith<PriceInputRequest, QString>);
static_assert(!RunsWith<OutletRequest, int>);
static_assert(!RunsWith<NoteKind, int>);
static_assert(!RunsWith<Commands::NoRequest, OutletRequest>);
static_assert(!RunsWith<FrontWindowRequest, EditRequest>);

TEST(Commands, ARequestReachesItsProviderWhole) {
    ProgramStateGuard program;
    QList<PriceInputRequest> seen;
    Commands::provide(CommandId::LoadPrice, [&seen](const PriceInputRequest& request) { seen << request; });
    // Texts with any character, the separator of the old packed form among them.
    const QString name = QStringLiteral("Corner%1Shop|No. 1").arg(QChar(0x1f));
    Commands::run(CommandId::LoadPrice, {7, name, QStringLiteral("01.1"), {QDate(2002, 6, 1), {}, QDate(2002, 8, 1)}});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].estSN, 7);
    EXPECT_EQ(seen[0].estName, name);
    EXPECT_EQ(seen[0].productCode, "01.1");
    EXPECT_EQ(seen[0].months[0], QDate(2002, 6, 1));
    EXPECT_FALSE(seen[0].months[1].isValid());
    EXPECT_EQ(seen[0].months[2], QDate(2002, 8, 1));
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST(Commands, ACommandNothingProvidesSaysItIsNotAvailable) {
    ProgramStateGuard program;
    int runs = 0;
    Commands::provide(CommandId::About, [&runs] { ++runs; });
    Commands::run(CommandId::About);
    Commands::run(CommandId::LoadOutlet, {5});
    Commands::withdraw(CommandId::About);
    Commands::run(CommandId::About);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(program.texts(), QStringList(2, kFeatureNotAvailable));
}

// Two ids of one name with different requests are a fault of the program: the run
// fails loudly and the provider is not called with a request it cannot read.
TEST(Commands, AProviderOfAnotherRequestUnderTheSameNameFailsLoudly) {
    ProgramStateGuard program;
    int runs = 0;
    Commands::provide(CommandId::LoadOutlet, [&runs](const OutletRequest&) { ++runs; });
    const Commands::Id<ProductRequest> sameName(CommandId::LoadOutlet.name);
    EXPECT_THROW(Commands::run(sameName, {5, {}, {}, {}}), std::logic_error);
    const Commands::Id<> plain(CommandId::LoadOutlet.name);
    EXPECT_THROW(Commands::run(plain), std::logic_error);
    EXPECT_EQ(runs, 0);
    Commands::run(CommandId::LoadOutlet, {5});
    EXPECT_EQ(runs, 1);
}

}  // namespace
