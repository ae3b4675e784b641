// The entity tree: components, wire-up by exact type, start-up walks, pending components,
// operation order and destruction order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FatalErrorCatcher.h"
#include "engine/Component.h"
#include "engine/Entity.h"
#include "engine/GameEngine.h"
#include "engine/Operation.h"
#include "engine/Pass.h"
#include "engine/Transformation.h"

using namespace Engine;

namespace {

using TestFatal::FatalErrorThrown;
using TestFatal::ThrowOnFatal;

// Records every hook call, in order, in a shared log.
class Recorder : public Component {
public:
    std::string label;
    // Borrowed, and written to by the destructor as well, so the vector must outlive the
    // component. The tests declare it ahead of the entity that owns the recorder, because locals
    // are destroyed in reverse order.
    std::vector<std::string>* log;
    Recorder(std::string label, std::vector<std::string>* log) : label(std::move(label)), log(log) {}
    ~Recorder() override { log->push_back("~" + label); }
    void OnTransformationChanged() override { log->push_back("moved " + label); }
    void OnAttach() override { log->push_back("attach " + label); }
    void Init() override { log->push_back("init " + label); }
    void WireUp() override { log->push_back("wireup " + label); }
};

// Adds no behaviour, just a second dynamic type, so that the wire-up tests can tell a match by
// exact type from one that would also accept subclasses.
class DerivedRecorder : public Recorder {
public:
    using Recorder::Recorder;
};

// Serves as a slot type that the tested entity does not hold, and as the non-null owner that an
// Operation demands.
class Other : public Component {};

class LoggingOperation : public Operation {
public:
    std::string label;
    // Handed out unchanged by GetOrder, so a test picks the sort key of each operation; a lower
    // value runs earlier.
    int order;
    std::vector<std::string>* log;
    LoggingOperation(Component* component, std::string label, int order, std::vector<std::string>* log)
        : Operation(component), label(std::move(label)), order(order), log(log) {}
    void Execute() override { log->push_back(label); }
    int GetOrder() override { return order; }
};

// Logs its destruction and no other hook, so a test that builds a tree of these can compare the
// whole log without clearing attach lines first.
class DestructionLogger : public Component {
public:
    std::string label;
    std::vector<std::string>* log;
    DestructionLogger(std::string label, std::vector<std::string>* log) : label(std::move(label)), log(log) {}
    ~DestructionLogger() override { log->push_back(label); }
};

} // namespace

TEST(Entity, ANewEntityHasOnlyItsTransformationWithIdentityWorldMatrix) {
    Entity entity(nullptr);
    // The constructor attaches the transformation itself, so the count starts at 1 and a component
    // added later comes after it in the list.
    ASSERT_EQ(entity.components.size(), 1u);
    EXPECT_EQ(entity.components[0], entity.transformation);
    EXPECT_EQ(entity.transformation->worldMatrix, glm::mat4(1.0f));
    EXPECT_EQ(entity.transformation->entity, &entity);
}

TEST(Entity, AddComponentSetsEntityCallsOnAttachAndReturnsTheComponent) {
    std::vector<std::string> log;
    Entity entity(nullptr);
    auto* recorder = new Recorder("a", &log);
    EXPECT_EQ(entity.AddComponent(recorder), recorder);
    EXPECT_EQ(recorder->entity, &entity);
    EXPECT_EQ(entity.components.back(), recorder);
    EXPECT_EQ(log, (std::vector<std::string>{"attach a"}));
    log.clear();
}

TEST(Entity, WireUpLeavesAFilledSlotAloneEvenWithoutSuchAComponent) {
    ThrowOnFatal fatal;
    Entity entity(nullptr);
    // Lives on the stack and is not attached, so a search of the entity would find no Other and
    // end in a fatal error. That the call returns quietly shows that a non-null slot is left
    // before any search.
    Other preset;
    Other* slot = &preset;
    EXPECT_NO_THROW(entity.WireUpComponent(slot));
    EXPECT_EQ(slot, &preset);
}

TEST(Entity, WireUpFindsTheFirstComponentOfExactlyTheRequestedType) {
    std::vector<std::string> log;
    Entity entity(nullptr);
    auto* derived = new DerivedRecorder("derived", &log);
    auto* first = new Recorder("first", &log);
    auto* second = new Recorder("second", &log);
    // The order of these three calls carries the test: a lookup that accepted subclasses would
    // stop at the derived one, and one that kept the last match would return the second.
    entity.AddComponent(derived);
    entity.AddComponent(first);
    entity.AddComponent(second);
    Recorder* slot = nullptr;
    entity.WireUpComponent(slot);
    EXPECT_EQ(slot, first); // the derived one, attached earlier, does not count
    DerivedRecorder* derivedSlot = nullptr;
    entity.WireUpComponent(derivedSlot);
    EXPECT_EQ(derivedSlot, derived);
    log.clear();
}

TEST(Entity, WireUpOfABaseTypeDoesNotMatchADerivedComponentAndIsFatal) {
    // Turns a fatal error into a FatalErrorThrown exception, which the catch below can inspect,
    // and must be in place before the failing call.
    ThrowOnFatal fatal;
    std::vector<std::string> log;
    Entity entity(nullptr);
    entity.AddComponent(new DerivedRecorder("derived", &log));
    Entity* child = entity.CreateChild();
    // An exact match one level down: the lookup still fails, so it covers the entity's own
    // components and does not descend into children.
    child->AddComponent(new Recorder("in child", &log));
    Recorder* slot = nullptr;
    try {
        entity.WireUpComponent(slot);
        FAIL() << "expected a fatal error";
    } catch (const FatalErrorThrown& error) {
        // The text contains the qualified type name, so renaming Recorder or moving it out of the
        // anonymous namespace changes the expected message.
        EXPECT_EQ(std::string(error.what()), "Could not WireUp Component (anonymous namespace)::Recorder");
    }
    EXPECT_EQ(slot, nullptr);
    log.clear();
}

TEST(Entity, StartUpWalksWireUpTheWholeTreeBeforeInitialisingAnything) {
    std::vector<std::string> log;
    {
        Entity root(nullptr);
        root.AddComponent(new Recorder("root", &log));
        Entity* a = root.CreateChild();
        a->AddComponent(new Recorder("a", &log));
        Entity* a1 = a->CreateChild();
        a1->AddComponent(new Recorder("a1", &log));
        Entity* b = root.CreateChild();
        b->AddComponent(new Recorder("b", &log));
        // Drops the attach lines logged while building the tree, leaving just the two walks to
        // compare.
        log.clear();
        // Two complete walks, each visiting a parent before its children and finishing the subtree
        // of a, with a1, before b. Merging them would let root's Init run while a, a1 and b still
        // had unfilled slots.
        root.WireUpAll();
        root.InitAll();
        EXPECT_EQ(log, (std::vector<std::string>{"wireup root", "wireup a", "wireup a1", "wireup b", "init root",
                                                 "init a", "init a1", "init b"}));
        log.clear();
    }
}

TEST(Entity, DestroyingAnEntityDestroysChildrenBeforeItsOwnComponents) {
    std::vector<std::string> log;
    // On the heap, so that the delete below sets the moment of destruction and the log can be
    // checked afterwards.
    auto* root = new Entity(nullptr);
    root->AddComponent(new DestructionLogger("root 1", &log));
    root->AddComponent(new DestructionLogger("root 2", &log));
    Entity* child = root->CreateChild();
    child->AddComponent(new DestructionLogger("child", &log));
    child->CreateChild()->AddComponent(new DestructionLogger("grandchild", &log));
    root->CreateChild()->AddComponent(new DestructionLogger("second child", &log));
    delete root;
    // Children go depth first and in creation order: the grandchild, then its parent, then the
    // second child. After them come the root's own components in the order they were attached, not
    // in reverse.
    EXPECT_EQ(log, (std::vector<std::string>{"grandchild", "child", "second child", "root 1", "root 2"}));
}

TEST(Pass, OperationsRunInOrderValueWhateverTheRegistrationOrder) {
    std::vector<std::string> log;
    Entity entity(nullptr);
    auto* owner = new Other();
    entity.AddComponent(owner);
    // Declared after the entity and therefore destroyed before it, while the component that the
    // operations were built on still exists.
    Pass pass(nullptr);
    pass.AddOperation(new LoggingOperation(owner, "zero a", 0, &log));
    pass.AddOperation(new LoggingOperation(owner, "late", 5, &log));
    pass.AddOperation(new LoggingOperation(owner, "first", -1000, &log));
    pass.AddOperation(new LoggingOperation(owner, "zero b", 0, &log));
    for (Operation* operation : pass.operations)
        EXPECT_EQ(operation->pass, &pass);
    pass.Run();
    // Checks just the two ends; the relative order of the two zeros is the subject of the next
    // test.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log.front(), "first");
    EXPECT_EQ(log.back(), "late");
}

TEST(Pass, OperationsOfEqualOrderKeepTheirRegistrationOrderInALongPass) {
    // Forty operations, past the sixteen below which a sort falls back to insertion sort (which
    // happens to be stable), over three order values that interleave as they are registered.
    std::vector<std::string> log;
    Entity entity(nullptr);
    auto* owner = new Other();
    entity.AddComponent(owner);
    Pass pass(nullptr);
    const int orders[] = {0, 7, -3};
    std::vector<std::string> expected[3];
    for (int i = 0; i < 40; ++i) {
        // Used as an index into both orders and expected. It yields 0, 1, 2, 0, 1 for the first
        // five operations and then starts again at 0, where a plain rotation would go on with 2.
        // Over forty operations that gives 16 of order 0, 16 of order 7 and 8 of order -3.
        const int which = (i * 7 + i / 5) % 3; // not a plain rotation
        const std::string label = std::to_string(orders[which]) + " #" + std::to_string(i);
        pass.AddOperation(new LoggingOperation(owner, label, orders[which], &log));
        expected[which].push_back(label);
    }
    pass.Run();
    std::vector<std::string> wanted = expected[2]; // -3 first, then 0, then 7
    wanted.insert(wanted.end(), expected[0].begin(), expected[0].end());
    wanted.insert(wanted.end(), expected[1].begin(), expected[1].end());
    EXPECT_EQ(log, wanted);

    // One more registration re-sorts the whole list: the earlier ties must survive it too.
    log.clear();
    pass.AddOperation(new LoggingOperation(owner, "0 #40", 0, &log));
    // The new zero belongs behind the earlier zeros and ahead of the first 7: 8 operations of
    // order -3 plus 16 of order 0 put it at index 24.
    wanted.insert(wanted.begin() + static_cast<long>(expected[2].size() + expected[0].size()), "0 #40");
    pass.Run();
    EXPECT_EQ(log, wanted);
}

TEST(Operation, ANullComponentIsAProgrammingError) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are compiled out in this build";
#else
    // The statement runs in a child process, whose error output must contain the asserted
    // expression, so rewording the assertion breaks this match. The null log does no harm, as the
    // constructor does not write to it.
    EXPECT_DEATH({ LoggingOperation operation(nullptr, "x", 0, nullptr); }, "component != nullptr");
#endif
}

TEST(GameEngine, ComponentsAddedWhileRunningAreWiredUpAndInitialisedInTheNextFrameInQueueOrder) {
    std::vector<std::string> log;
    GameEngine engine(640, 480, false, "test");
    // Set by hand instead of starting the main loop, and before CreateChild, because the flag
    // decides at the time of attaching whether a component is queued.
    engine.running = true;
    Entity* entity = engine.rootEntity->CreateChild();
    Component* first = entity->AddComponent(new Recorder("first", &log));
    Component* second = entity->AddComponent(new Recorder("second", &log));
    // OnAttach runs at once inside AddComponent; WireUp and Init wait for the queue to be
    // processed.
    EXPECT_EQ(log, (std::vector<std::string>{"attach first", "attach second"}));
    // The new entity's own Transformation was attached while running too.
    EXPECT_EQ(engine.pendingComponents, (std::vector<Component*>{entity->transformation, first, second}));
    log.clear();
    engine.ProcessPendingComponents();
    // The whole batch is wired up before the first Init, as in the start-up walks, so components
    // added together can rely on each other's wiring.
    EXPECT_EQ(log, (std::vector<std::string>{"wireup first", "wireup second", "init first", "init second"}));
    EXPECT_TRUE(engine.pendingComponents.empty());
    log.clear();
    // A second pass finds the queue empty and logs nothing, so the hooks run once per queued
    // component.
    engine.ProcessPendingComponents();
    EXPECT_TRUE(log.empty());
}

TEST(GameEngine, ComponentsAddedBeforeRunningAreNotQueued) {
    std::vector<std::string> log;
    GameEngine engine(640, 480, false, "test");
    // The engine is not running yet, so the component is merely attached to the tree, where
    // WireUpAll and InitAll reach it. An entry in the queue as well would lead to its hooks
    // running twice.
    engine.rootEntity->CreateChild()->AddComponent(new Recorder("early", &log));
    EXPECT_TRUE(engine.pendingComponents.empty());
    log.clear();
}
