// Systems the layout solves by settling what required equalities fix first, then the small systems left:
// each gives the values and refusals of one simplex solve of the whole system, and a long stack of rows
// is placed row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutRelations.h"
#include "LinearSolver.h"

namespace {

using LayoutRelations::SolverRelation;
using Relation = LinearSolver::Relation;

// Priority at which a relation must hold. The lower ones used below (750, 500, 250) are wishes
// that give way to it and to each other by rank.
constexpr double kRequired = 1000;

// The expression, terms plus constant, is compared with zero, so a target carries the opposite
// sign: `{{0, 1}}, -10.25, Equal` means unknown 0 = 10.25.
SolverRelation relation(std::vector<LinearSolver::Term> terms, double constant, Relation kind,
                        double priority = kRequired) {
    return {{std::move(terms), constant}, kind, priority};
}

struct Solved {
    std::vector<double> values;
    std::vector<std::size_t> refused;
};

// The reference answer: every relation goes into one fresh solver in list order. Order matters,
// since a relation that contradicts earlier ones is the one refused.
Solved byOneSimplex(const std::vector<SolverRelation>& relations, int unknowns) {
    LinearSolver solver;
    // Terms name unknowns by index, so all the variables must exist before the first constraint
    // uses them.
    for (int v = 0; v < unknowns; ++v) solver.newVariable();
    Solved out;
    // A refusal is recorded by its index in the list and the loop goes on, so later relations
    // still count.
    for (std::size_t i = 0; i < relations.size(); ++i)
        if (!solver.addConstraint(relations[i].expression, relations[i].relation, relations[i].priority))
            out.refused.push_back(i);
    for (int v = 0; v < unknowns; ++v) out.values.push_back(solver.value(v));
    return out;
}

// Same inputs and result shape as `byOneSimplex`, so the two can be compared field by field. The
// store is new on each call, so no earlier solve can supply the answer.
Solved byLayout(const std::vector<SolverRelation>& relations, int unknowns) {
    std::vector<const SolverRelation*> pointers;
    // The pointers refer to the caller's vector, which must stay alive and unresized until `solve`
    // returns.
    for (const auto& r : relations) pointers.push_back(&r);
    LayoutRelations::SolvedStore store;
    const LayoutRelations::SolvedSystem& system = store.solve(pointers, unknowns);
    // Copies the results out before the local store is destroyed.
    return {system.values, system.refused};
}

// A stack of `rows` rows (y, h), each holding an icon centred in it (y, h) and a label pinned to its bottom
// (y, h) with a measured height: the shape of a list's vertical system. `offset` makes the numbers new.
std::vector<SolverRelation> stackOfRows(int rows, double offset, int& unknowns) {
    std::vector<SolverRelation> out;
    unknowns = rows * 6;
    for (int i = 0; i < rows; ++i) {  // measured sizes come first, as the layout orders them
        const int label = i * 6 + 4;
        // The pair pulls the height to 17 + offset: 750 resists anything shorter, 250 anything
        // taller. No required equality fixes this height by itself.
        out.push_back(relation({{label + 1, 1}}, -(17 + offset), Relation::GreaterOrEqual, 750));
        out.push_back(relation({{label + 1, 1}}, -(17 + offset), Relation::LessOrEqual, 250));
    }
    for (int i = 0; i < rows; ++i) {
        // Six unknowns per row: row 2 owns 12 to 17, and its top is tied to 6 and 7, the previous
        // row's top and height.
        const int row = i * 6, icon = row + 2, label = row + 4;
        if (i == 0)
            out.push_back(relation({{row, 1}}, -offset, Relation::Equal));
        else
            out.push_back(relation({{row, 1}, {row - 6, -1}, {row - 5, -1}}, 0, Relation::Equal));
        out.push_back(relation({{row + 1, 1}}, -60, Relation::Equal));
        // Centres are matched within the row: 30 - 18 = 12. The icon's height is fixed only by the
        // next relation, so this one can't be resolved when first met.
        out.push_back(relation({{icon, 1}, {icon + 1, 0.5}, {row + 1, -0.5}}, 0, Relation::Equal));
        out.push_back(relation({{icon + 1, 1}}, -36, Relation::Equal));
        // Leaves 8 points under the label: with a height of 17.375, its top is 60 - 8 - 17.375 =
        // 34.625.
        out.push_back(relation({{label, 1}, {label + 1, 1}, {row + 1, -1}}, 8, Relation::Equal));
    }
    return out;
}

TEST(LayoutSettling, GivesTheValuesAndRefusalsOfOneSimplexSolve) {
    struct Case {
        const char* name;
        int unknowns;
        std::vector<SolverRelation> relations;
    };
    int stackUnknowns = 0;
    std::vector<SolverRelation> stack = stackOfRows(12, 0.125, stackUnknowns);
    // Order within a case is part of the case. In the second, unknown 0 becomes 10.25, index 1 is
    // refused and unknown 1 still gets 15.25. In the multiplier case unknown 1 is 150.25; unknowns
    // 2 and 3 both want 100.5 under that sum, so 3, at 500, gets it and 2 keeps 49.75.
    const std::vector<Case> cases = {
        {"a stack of rows", stackUnknowns, stack},
        {"a later required equality contradicting a settled value is refused",
         2,
         {relation({{0, 1}}, -10.25, Relation::Equal), relation({{0, 1}}, -20.25, Relation::Equal),
          relation({{1, 1}, {0, -1}}, -5, Relation::Equal)}},
        {"an unknown bounded first is not settled by a later equality (refused)",
         1,
         {relation({{0, 1}}, -50.5, Relation::LessOrEqual), relation({{0, 1}}, -60.5, Relation::Equal)}},
        {"an unknown bounded first and met by the later equality",
         1,
         {relation({{0, 1}}, -70.5, Relation::LessOrEqual), relation({{0, 1}}, -60.5, Relation::Equal)}},
        {"a weaker wish against a settled value",
         2,
         {relation({{0, 1}}, -20.75, Relation::Equal, 750), relation({{0, 1}}, -10.75, Relation::Equal),
          relation({{1, 1}, {0, -2}}, 0, Relation::Equal)}},
        {"terms of one unknown that cancel out",
         2,
         {relation({{0, 1}}, -3.5, Relation::Equal),
          relation({{0, 1}, {1, 1}, {0, -1}}, -11.5, Relation::Equal)}},
        {"settled numbers against an inequality that holds and one that does not",
         2,
         {relation({{0, 1}}, -30.5, Relation::Equal), relation({{1, 1}, {0, -1}}, 0, Relation::Equal),
          relation({{1, 1}}, -40, Relation::LessOrEqual), relation({{1, 1}}, -40, Relation::GreaterOrEqual),
          relation({{1, 1}}, -40, Relation::GreaterOrEqual, 500)}},
        {"a multiplier and what is left to the simplex",
         4,
         {relation({{0, 1}}, -300.5, Relation::Equal), relation({{1, 1}, {0, -0.5}}, 0, Relation::Equal),
          relation({{2, 1}, {3, 1}, {1, -1}}, 0, Relation::LessOrEqual),
          relation({{2, 1}}, -100.5, Relation::Equal, 250),
          relation({{3, 1}}, -100.5, Relation::Equal, 500)}},
        {"weaker relations only (nothing settles)",
         2,
         {relation({{0, 1}}, -5.5, Relation::Equal, 750),
          relation({{0, 1}, {1, -1}}, 0, Relation::Equal, 500)}},
        {"an unknown named nowhere stays at zero",
         3,
         {relation({{0, 1}}, -7.5, Relation::Equal), relation({{2, 1}, {0, -1}}, -1, Relation::Equal)}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Cases hold no expected numbers; a new one needs only its relations and a count covering
        // every index they name.
        Solved expected = byOneSimplex(test.relations, test.unknowns);
        Solved got = byLayout(test.relations, test.unknowns);
        // Stops here on a size mismatch, because the loop below indexes both vectors.
        ASSERT_EQ(got.values.size(), expected.values.size());
        for (std::size_t v = 0; v < expected.values.size(); ++v)
            EXPECT_NEAR(got.values[v], expected.values[v], 1e-9) << "unknown " << v;
        // Compared exactly, order included; only the values get a tolerance for rounding.
        EXPECT_EQ(got.refused, expected.refused);
    }
}

TEST(LayoutSettling, ALongStackOfRowsIsPlacedRowByRow) {
    int unknowns = 0;
    // 30000 unknowns and 35000 relations, checked against plain arithmetic instead of
    // `byOneSimplex`.
    std::vector<SolverRelation> stack = stackOfRows(5000, 0.375, unknowns);
    Solved got = byLayout(stack, unknowns);
    ASSERT_TRUE(got.refused.empty());
    // The anchored first row, the first that hangs from another, a middle one, and the last, whose
    // top (299940.375) depends on every row above.
    for (int i : {0, 1, 2499, 4999}) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_DOUBLE_EQ(got.values[std::size_t(i * 6)], 0.375 + 60.0 * i);     // row top
        EXPECT_DOUBLE_EQ(got.values[std::size_t(i * 6 + 2)], 12);               // icon top, in the row
        EXPECT_DOUBLE_EQ(got.values[std::size_t(i * 6 + 4)], 60 - 8 - 17.375);  // label top
    }
}

}  // namespace
