#include "LinearSolver.h"

#include <cmath>
#include <limits>

namespace {
constexpr double kEpsilon = 1.0e-8;
bool nearZero(double value) { return std::fabs(value) < kEpsilon; }
}  // namespace

// ---- Row ---------------------------------------------------------------------------------------

void LinearSolver::Row::insert(const Symbol& symbol, double coefficient) {
    double& cell = cells[symbol];
    cell += coefficient;
    if (nearZero(cell)) cells.erase(symbol);
}

void LinearSolver::Row::insert(const Row& row, double coefficient) {
    constant += row.constant * coefficient;
    for (const auto& [symbol, value] : row.cells) insert(symbol, value * coefficient);
}

void LinearSolver::Row::reverseSign() {
    constant = -constant;
    for (auto& [symbol, value] : cells) value = -value;
}

void LinearSolver::Row::solveFor(const Symbol& symbol) {
    double coefficient = -1.0 / cells[symbol];
    cells.erase(symbol);
    constant *= coefficient;
    for (auto& [s, value] : cells) value *= coefficient;
}

void LinearSolver::Row::solveFor(const Symbol& lhs, const Symbol& rhs) {
    insert(lhs, -1.0);
    solveFor(rhs);
}

double LinearSolver::Row::coefficientFor(const Symbol& symbol) const {
    auto it = cells.find(symbol);
    return it == cells.end() ? 0.0 : it->second;
}

void LinearSolver::Row::substitute(const Symbol& symbol, const Row& row) {
    auto it = cells.find(symbol);
    if (it == cells.end()) return;
    double coefficient = it->second;
    cells.erase(it);
    insert(row, coefficient);
}

// ---- Solver ------------------------------------------------------------------------------------

double LinearSolver::strength(double priority) {
    // Each 125 points of priority weigh ten times more, so a higher priority wins any realistic
    // number of lower ones while the numbers stay well inside double precision.
    return std::pow(10.0, priority / 125.0);
}

LinearSolver::Symbol LinearSolver::makeSymbol(SymbolType type) { return Symbol{nextId_++, type}; }

LinearSolver::Variable LinearSolver::newVariable() {
    variables_.push_back(makeSymbol(SymbolType::External));
    return Variable(variables_.size() - 1);
}

double LinearSolver::value(Variable variable) const {
    if (variable < 0 || std::size_t(variable) >= variables_.size()) return 0;
    auto it = rows_.find(variables_[std::size_t(variable)]);
    return it == rows_.end() ? 0.0 : it->second.constant;
}

bool LinearSolver::addConstraint(const Expression& expression, Relation relation, double priority) {
    bool required = priority >= 1000;
    double weight = strength(priority);
    // Build the row, with basic variables replaced by their rows.
    Row row;
    row.constant = expression.constant;
    for (const auto& term : expression.terms) {
        if (nearZero(term.coefficient)) continue;
        const Symbol& symbol = variables_.at(std::size_t(term.variable));
        auto basic = rows_.find(symbol);
        if (basic != rows_.end()) row.insert(basic->second, term.coefficient);
        else row.insert(symbol, term.coefficient);
    }
    Symbol marker, other;
    std::vector<std::pair<Symbol, double>> objectiveTerms;
    if (relation != Relation::Equal) {
        double coefficient = relation == Relation::LessOrEqual ? 1.0 : -1.0;
        Symbol slack = makeSymbol(SymbolType::Slack);
        marker = slack;
        row.insert(slack, coefficient);
        if (!required) {
            Symbol error = makeSymbol(SymbolType::Error);
            other = error;
            row.insert(error, -coefficient);
            objectiveTerms.emplace_back(error, weight);
        }
    } else if (!required) {
        Symbol plus = makeSymbol(SymbolType::Error), minus = makeSymbol(SymbolType::Error);
        marker = plus;
        other = minus;
        row.insert(plus, -1.0);
        row.insert(minus, 1.0);
        objectiveTerms.emplace_back(plus, weight);
        objectiveTerms.emplace_back(minus, weight);
    } else {
        Symbol dummy = makeSymbol(SymbolType::Dummy);
        marker = dummy;
        row.insert(dummy, 1.0);
    }
    if (row.constant < 0) row.reverseSign();

    for (const auto& [symbol, w] : objectiveTerms) objective_.insert(symbol, w);

    Symbol subject = chooseSubject(row, marker, other);
    bool ok = true;
    if (!subject.valid() && allDummies(row)) {
        if (!nearZero(row.constant)) ok = false;
        else subject = marker;
    }
    if (ok && !subject.valid()) {
        // Only this path can fail after changing the tableau; keep a copy to undo a refused required
        // constraint (the other constraints always fit, at the cost of their error terms).
        std::map<Symbol, Row> savedRows;
        Row savedObjective;
        if (required) {
            savedRows = rows_;
            savedObjective = objective_;
        }
        ok = addWithArtificialVariable(row);
        if (!ok && required) {
            rows_ = std::move(savedRows);
            objective_ = std::move(savedObjective);
        }
    } else if (ok) {
        row.solveFor(subject);
        substitute(subject, row);
        rows_[subject] = row;
    }
    if (ok) ok = optimize(objective_);
    return ok;
}

LinearSolver::Symbol LinearSolver::chooseSubject(const Row& row, const Symbol& marker, const Symbol& other) const {
    for (const auto& [symbol, value] : row.cells)
        if (symbol.type == SymbolType::External) return symbol;
    if (marker.type == SymbolType::Slack || marker.type == SymbolType::Error)
        if (row.coefficientFor(marker) < 0) return marker;
    if (other.type == SymbolType::Slack || other.type == SymbolType::Error)
        if (row.coefficientFor(other) < 0) return other;
    return Symbol{};
}

bool LinearSolver::allDummies(const Row& row) {
    for (const auto& [symbol, value] : row.cells)
        if (symbol.type != SymbolType::Dummy) return false;
    return true;
}

bool LinearSolver::addWithArtificialVariable(Row& row) {
    Symbol art = makeSymbol(SymbolType::Slack);
    rows_[art] = row;
    Row artificial = row;
    artificial_ = &artificial;
    bool optimised = optimize(artificial);
    artificial_ = nullptr;
    bool success = optimised && nearZero(artificial.constant);
    auto it = rows_.find(art);
    if (it != rows_.end()) {
        Row basic = it->second;
        rows_.erase(it);
        if (basic.cells.empty()) return success;
        Symbol entering = anyPivotableSymbol(basic);
        if (!entering.valid()) return false;
        basic.solveFor(art, entering);
        substitute(entering, basic);
        rows_[entering] = basic;
    }
    for (auto& [symbol, r] : rows_) r.remove(art);
    objective_.remove(art);
    return success;
}

void LinearSolver::substitute(const Symbol& symbol, const Row& row) {
    for (auto& [basic, r] : rows_) r.substitute(symbol, row);
    objective_.substitute(symbol, row);
    if (artificial_) artificial_->substitute(symbol, row);
}

bool LinearSolver::optimize(Row& objective) {
    // Bounded by the number of rows and symbols in practice; the cap guards against cycling.
    for (int iteration = 0; iteration < 100000; ++iteration) {
        Symbol entering = enteringSymbol(objective);
        if (!entering.valid()) return true;
        auto leaving = leavingRow(entering);
        if (leaving == rows_.end()) return false;  // unbounded: cannot happen with error terms >= 0
        Symbol leavingSymbol = leaving->first;
        Row row = leaving->second;
        rows_.erase(leaving);
        row.solveFor(leavingSymbol, entering);
        substitute(entering, row);
        if (&objective != &objective_ && &objective != artificial_) objective.substitute(entering, row);
        rows_[entering] = row;
    }
    return false;
}

LinearSolver::Symbol LinearSolver::enteringSymbol(const Row& objective) const {
    for (const auto& [symbol, value] : objective.cells)
        if (symbol.type != SymbolType::Dummy && value < 0) return symbol;
    return Symbol{};
}

LinearSolver::Symbol LinearSolver::anyPivotableSymbol(const Row& row) const {
    for (const auto& [symbol, value] : row.cells)
        if (symbol.type == SymbolType::Slack || symbol.type == SymbolType::Error) return symbol;
    return Symbol{};
}

std::map<LinearSolver::Symbol, LinearSolver::Row>::iterator LinearSolver::leavingRow(const Symbol& entering) {
    double best = std::numeric_limits<double>::max();
    auto found = rows_.end();
    for (auto it = rows_.begin(); it != rows_.end(); ++it) {
        if (it->first.type == SymbolType::External) continue;
        double coefficient = it->second.coefficientFor(entering);
        if (coefficient < 0) {
            double ratio = -it->second.constant / coefficient;
            if (ratio < best) {
                best = ratio;
                found = it;
            }
        }
    }
    return found;
}
