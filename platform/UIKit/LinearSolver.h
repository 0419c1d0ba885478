#pragma once
// A small incremental simplex solver for linear equalities and inequalities with priorities (the
// Cassowary method): required constraints must hold; the others are met as well as they can be, the
// weighted sum of their errors kept smallest, a higher priority weighing far more than a lower one.
// A required constraint that contradicts the ones already added is refused (addConstraint answers
// false) and the system stays as it was.
//
// Threading: one solver per thread; it has no shared state.
#include <cstdint>
#include <vector>

class LinearSolver {
public:
    using Variable = int;
    struct Term {
        Variable variable;
        double coefficient;
    };
    // sum(coefficient * variable) + constant
    struct Expression {
        std::vector<Term> terms;
        double constant = 0;
    };
    enum class Relation { LessOrEqual, Equal, GreaterOrEqual };

    Variable newVariable();
    // Adds `expression (relation) 0` at `priority` (1..1000; 1000 is required). False when a required
    // constraint cannot be met together with those already added.
    bool addConstraint(const Expression& expression, Relation relation, double priority);
    // The value of a variable in the current solution (0 for one nothing constrains).
    double value(Variable variable) const;

private:
    enum class SymbolType : std::uint8_t { Invalid, External, Slack, Error, Dummy };
    struct Symbol {
        std::uint32_t id = 0;
        SymbolType type = SymbolType::Invalid;
        bool operator<(const Symbol& other) const { return id < other.id; }
        bool operator==(const Symbol& other) const { return id == other.id; }
        bool valid() const { return type != SymbolType::Invalid; }
    };
    struct Cell {
        Symbol symbol;
        double coefficient;
    };
    // A row keeps its cells sorted by symbol id: the tableaux here are small and sparse, so a flat
    // vector beats a tree on every operation, and id order keeps the pivoting choices deterministic.
    struct Row {
        double constant = 0;
        std::vector<Cell> cells;
        void add(double value) { constant += value; }
        void insert(const Symbol& symbol, double coefficient);
        void insert(const Row& row, double coefficient);
        void remove(const Symbol& symbol);
        void reverseSign();
        void solveFor(const Symbol& symbol);
        void solveFor(const Symbol& lhs, const Symbol& rhs);
        double coefficientFor(const Symbol& symbol) const;
        void substitute(const Symbol& symbol, const Row& row);
        std::vector<Cell>::iterator find(const Symbol& symbol);
        std::vector<Cell>::const_iterator find(const Symbol& symbol) const;
    };
    // The basic rows, indexed by the id of the symbol each row defines (`basic` marks the live ones);
    // walking it in index order visits the rows in symbol order.
    struct Slot {
        bool basic = false;
        Symbol symbol;
        Row row;
    };

    Symbol makeSymbol(SymbolType type);
    Symbol chooseSubject(const Row& row, const Symbol& marker, const Symbol& other) const;
    bool addWithArtificialVariable(Row& row);
    void substitute(const Symbol& symbol, const Row& row);
    bool optimize(Row& objective);
    Symbol enteringSymbol(const Row& objective) const;
    Symbol anyPivotableSymbol(const Row& row) const;
    Slot* leavingRow(const Symbol& entering);
    Slot* basicRow(const Symbol& symbol);
    const Slot* basicRow(const Symbol& symbol) const;
    void setBasic(const Symbol& symbol, Row row);
    void clearBasic(const Symbol& symbol);
    static bool allDummies(const Row& row);
    static double strength(double priority);

    std::uint32_t nextId_ = 1;
    std::vector<Symbol> variables_;  // Variable index -> external symbol
    std::vector<Slot> rows_;         // symbol id -> slot
    Row objective_;
    Row* artificial_ = nullptr;
};
