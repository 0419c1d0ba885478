#include "LayoutRelations.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "ClassName.h"

namespace LayoutRelations {

namespace {

std::uint64_t solvedSystems = 0;

const char* attributeName(Attribute a) {
    switch (a) {
        case Attribute::Left:
            return "left";
        case Attribute::Right:
            return "right";
        case Attribute::Top:
            return "top";
        case Attribute::Bottom:
            return "bottom";
        case Attribute::Leading:
            return "leading";
        case Attribute::Trailing:
            return "trailing";
        case Attribute::Width:
            return "width";
        case Attribute::Height:
            return "height";
        case Attribute::CenterX:
            return "centerX";
        case Attribute::CenterY:
            return "centerY";
        default:
            return "none";
    }
}

}  // namespace

bool isHorizontal(Attribute a) {
    return a == Attribute::Left || a == Attribute::Right || a == Attribute::Leading ||
           a == Attribute::Trailing || a == Attribute::Width || a == Attribute::CenterX;
}
bool isSize(Attribute a) {
    return a == Attribute::Width || a == Attribute::Height;
}

UIView* commonAncestorOf(UIView* a, UIView* b) {
    auto depth = [](UIView* v) {
        int d = 0;
        for (; v; v = v->superviewPointer()) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    for (; da > db; --da) a = a->superviewPointer();
    for (; db > da; --db) b = b->superviewPointer();
    while (a != b) {
        a = a->superviewPointer();
        b = b->superviewPointer();
    }
    return a;
}

std::string describe(const LayoutConstraint& c) {
    auto first = c.firstItem();
    auto second = c.secondItem();
    std::string text =
        (first ? classNameOf(*first) : std::string("?")) + "." + attributeName(c.firstAttribute());
    text += c.relation() == Relation::Equal             ? " == "
            : c.relation() == Relation::LessThanOrEqual ? " <= "
                                                        : " >= ";
    if (second) {
        text += classNameOf(*second) + "." + attributeName(c.secondAttribute());
        if (c.multiplier() != 1) text += " * " + std::to_string(c.multiplier());
        text += " + " + std::to_string(c.constant());
    } else {
        text += std::to_string(c.constant());
    }
    return text + " @" + std::to_string(int(c.priority()));
}

DisjointSets::DisjointSets(std::size_t count) : parent_(count) {
    for (std::size_t i = 0; i < count; ++i) parent_[i] = i;
}

std::size_t DisjointSets::find(std::size_t item) {
    while (parent_[item] != item) {
        parent_[item] = parent_[parent_[item]];
        item = parent_[item];
    }
    return item;
}

void DisjointSets::join(std::size_t a, std::size_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[a] = b;
}

CGFloat roundToPixel(CGFloat v) {
    return std::round(v * 2) / 2;
}

const SolvedSystem& solveSystem(const std::vector<const SolverRelation*>& members, int variableCount) {
    static std::unordered_map<std::uint64_t, SolvedSystem> store;
    thread_local std::vector<double> key;
    key.clear();
    key.push_back(variableCount);
    for (const SolverRelation* relation : members) {
        key.push_back(static_cast<double>(relation->relation));
        key.push_back(relation->priority);
        key.push_back(relation->expression.constant);
        key.push_back(static_cast<double>(relation->expression.terms.size()));
        for (const auto& term : relation->expression.terms) {
            key.push_back(term.variable);
            key.push_back(term.coefficient);
        }
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (double d : key) {
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    auto found = store.find(hash);
    if (found != store.end() && found->second.key == key) return found->second;
    ++solvedSystems;
    LinearSolver solver;
    for (int v = 0; v < variableCount; ++v) solver.newVariable();
    SolvedSystem system;
    for (std::size_t position = 0; position < members.size(); ++position) {
        const SolverRelation& relation = *members[position];
        if (!solver.addConstraint(relation.expression, relation.relation, relation.priority))
            system.refused.push_back(position);
    }
    system.values.resize(std::size_t(variableCount));
    for (int v = 0; v < variableCount; ++v) system.values[std::size_t(v)] = solver.value(v);
    system.key = key;
    if (store.size() >= 4096) store.clear();  // a bound, not an eviction policy: rebuilt on demand
    return store[hash] = std::move(system);
}

std::uint64_t solvedSystemCount() {
    return solvedSystems;
}

}  // namespace LayoutRelations
