/*
 * Solves prioritised linear constraints with a simplex tableau that is updated as each constraint
 * arrives. A basic row reads "its symbol = constant + sum of cells"; symbols that have no row
 * count as zero, so a variable's answer is its row's constant. addConstraint rewrites the new
 * relation in terms of the non-basic symbols, adds slack, error or dummy symbols, picks one symbol
 * to become basic and then calls optimize, which pivots until the weighted errors in objective_
 * stop falling. Every pivot goes through substitute, which keeps rows_, objective_ and a temporary
 * artificial goal in step.
 */
#include "LinearSolver.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Coefficients and constants smaller than this count as zero, so rounding left over from pivoting
// is neither kept as a cell nor taken for a conflict.
constexpr double kEpsilon = 1.0e-8;
bool nearZero(double value) {
    return std::fabs(value) < kEpsilon;
}
}  // namespace

// ---- Row ---------------------------------------------------------------------------------------

std::vector<LinearSolver::Cell>::iterator LinearSolver::Row::find(const Symbol& symbol) {
    // Binary search, so it relies on the cells staying sorted by id; every insertion below keeps
    // that order.
    auto it = std::lower_bound(cells.begin(), cells.end(), symbol.id,
                               [](const Cell& cell, std::uint32_t id) { return cell.symbol.id < id; });
    return it != cells.end() && it->symbol.id == symbol.id ? it : cells.end();
}

std::vector<LinearSolver::Cell>::const_iterator LinearSolver::Row::find(const Symbol& symbol) const {
    auto it = std::lower_bound(cells.begin(), cells.end(), symbol.id,
                               [](const Cell& cell, std::uint32_t id) { return cell.symbol.id < id; });
    return it != cells.end() && it->symbol.id == symbol.id ? it : cells.end();
}

// Adds to the coefficient already there rather than replacing it. A sum that cancels removes the
// cell, so a cell that is present has a coefficient worth pivoting on.
void LinearSolver::Row::insert(const Symbol& symbol, double coefficient) {
    auto it = std::lower_bound(cells.begin(), cells.end(), symbol.id,
                               [](const Cell& cell, std::uint32_t id) { return cell.symbol.id < id; });
    if (it != cells.end() && it->symbol.id == symbol.id) {
        it->coefficient += coefficient;
        if (nearZero(it->coefficient)) cells.erase(it);
    } else if (!nearZero(coefficient)) {
        cells.insert(it, Cell{symbol, coefficient});
    }
}

// Adds `coefficient` times the other row to this one, constant included.
void LinearSolver::Row::insert(const Row& row, double coefficient) {
    constant += row.constant * coefficient;
    if (row.cells.empty()) return;
    // A merge of the two sorted rows; cells that cancel out are dropped. The scratch buffer swaps
    // with the row's, so steady-state solving allocates nothing here.
    thread_local std::vector<Cell> merged;
    merged.clear();
    merged.reserve(cells.size() + row.cells.size());
    auto a = cells.begin(), aEnd = cells.end();
    auto b = row.cells.begin(), bEnd = row.cells.end();
    // For example, cells {1: 2, 3: 1} plus 0.5 times {1: -4, 2: 6} give {2: 3, 3: 1}: symbol 1
    // cancels to 0 and is dropped, symbol 2 comes in scaled, symbol 3 passes through.
    while (a != aEnd || b != bEnd) {
        if (b == bEnd || (a != aEnd && a->symbol.id < b->symbol.id)) {
            merged.push_back(*a++);
        } else if (a == aEnd || b->symbol.id < a->symbol.id) {
            double value = b->coefficient * coefficient;
            if (!nearZero(value)) merged.push_back(Cell{b->symbol, value});
            ++b;
        } else {
            double value = a->coefficient + b->coefficient * coefficient;
            if (!nearZero(value)) merged.push_back(Cell{a->symbol, value});
            ++a;
            ++b;
        }
    }
    cells.swap(merged);
}

void LinearSolver::Row::remove(const Symbol& symbol) {
    auto it = find(symbol);
    if (it != cells.end()) cells.erase(it);
}

// Allowed only while the row stands for "0 = row", where both sides can change sign; a row that
// already defines a symbol would change its meaning.
void LinearSolver::Row::reverseSign() {
    constant = -constant;
    for (auto& cell : cells) cell.coefficient = -cell.coefficient;
}

// Turns "0 = row" into "symbol = row" by dividing the rest by the negated coefficient. 0 = 10 + 2x
// - s becomes x = -5 + 0.5s. The symbol must be in the row.
void LinearSolver::Row::solveFor(const Symbol& symbol) {
    auto it = find(symbol);
    double coefficient = -1.0 / (it == cells.end() ? 0.0 : it->coefficient);
    if (it != cells.end()) cells.erase(it);
    constant *= coefficient;
    for (auto& cell : cells) cell.coefficient *= coefficient;
}

// Turns "lhs = row" into "rhs = row", the pivot step. Moving lhs across as -1 gives a row equal to
// zero: lhs = 6 - 2r becomes 0 = 6 - 2r - lhs, then r = 3 - 0.5 lhs.
void LinearSolver::Row::solveFor(const Symbol& lhs, const Symbol& rhs) {
    insert(lhs, -1.0);
    solveFor(rhs);
}

double LinearSolver::Row::coefficientFor(const Symbol& symbol) const {
    auto it = find(symbol);
    return it == cells.end() ? 0.0 : it->coefficient;
}

// Replaces the symbol by its definition, scaled by its coefficient here: 3 + 2x with x = 4 - s
// becomes 11 - 2s. The cell is erased first so that the merge cannot leave the old symbol behind.
void LinearSolver::Row::substitute(const Symbol& symbol, const Row& row) {
    auto it = find(symbol);
    if (it == cells.end()) return;
    double coefficient = it->coefficient;
    cells.erase(it);
    insert(row, coefficient);
}

// ---- Solver ------------------------------------------------------------------------------------

double LinearSolver::strength(double priority) {
    // Each 125 points of priority weigh ten times more, so a higher priority wins any realistic
    // number of lower ones while the numbers stay well inside double precision.
    return std::pow(10.0, priority / 125.0);
}

// Ids only grow and are not reused, even when a constraint is refused. Id 0 stays with the
// default, invalid symbol.
LinearSolver::Symbol LinearSolver::makeSymbol(SymbolType type) {
    return Symbol{nextId_++, type};
}

// Null means the symbol is non-basic. The pointer lasts only until setBasic next grows rows_.
LinearSolver::Slot* LinearSolver::basicRow(const Symbol& symbol) {
    if (symbol.id >= rows_.size() || !rows_[symbol.id].basic) return nullptr;
    return &rows_[symbol.id];
}

const LinearSolver::Slot* LinearSolver::basicRow(const Symbol& symbol) const {
    if (symbol.id >= rows_.size() || !rows_[symbol.id].basic) return nullptr;
    return &rows_[symbol.id];
}

// Doubling the table keeps growth cheap as ids climb, but a resize moves the slots, so no Slot
// pointer may be held across this call.
void LinearSolver::setBasic(const Symbol& symbol, Row row) {
    if (symbol.id >= rows_.size()) rows_.resize(std::max<std::size_t>(symbol.id + 1, rows_.size() * 2));
    Slot& slot = rows_[symbol.id];
    slot.basic = true;
    slot.symbol = symbol;
    slot.row = std::move(row);
}

void LinearSolver::clearBasic(const Symbol& symbol) {
    if (symbol.id >= rows_.size()) return;
    Slot& slot = rows_[symbol.id];
    slot.basic = false;
    slot.row.cells.clear();
    slot.row.constant = 0;
}

LinearSolver::Variable LinearSolver::newVariable() {
    variables_.push_back(makeSymbol(SymbolType::External));
    return Variable(variables_.size() - 1);
}

// An unknown handle, like a variable without a row, reads as 0.
double LinearSolver::value(Variable variable) const {
    if (variable < 0 || std::size_t(variable) >= variables_.size()) return 0;
    const Slot* slot = basicRow(variables_[std::size_t(variable)]);
    return slot ? slot->row.constant : 0.0;
}

bool LinearSolver::addConstraint(const Expression& expression, Relation relation, double priority) {
    bool required = priority >= 1000;
    // Priority 250 weighs 10^2 and 750 weighs 10^6, so one 750 error costs as much as ten thousand
    // equal errors at 250.
    double weight = strength(priority);
    // Build the row, with basic variables replaced by their rows.
    Row row;
    // Basic symbols must not appear inside rows, so each is expanded here; the new row then speaks
    // only of non-basic symbols.
    row.constant = expression.constant;
    for (const auto& term : expression.terms) {
        if (nearZero(term.coefficient)) continue;
        const Symbol& symbol = variables_.at(std::size_t(term.variable));
        if (const Slot* basic = basicRow(symbol))
            row.insert(basic->row, term.coefficient);
        else
            row.insert(symbol, term.coefficient);
    }
    Symbol marker, other;
    Cell objectiveTerms[2];
    int objectiveCount = 0;
    // Slack and error symbols may not go below zero. "x - 100 <= 0" becomes x - 100 + slack = 0,
    // and an optional one also subtracts an error, which lets x pass 100 at a price in the
    // objective.
    if (relation != Relation::Equal) {
        double coefficient = relation == Relation::LessOrEqual ? 1.0 : -1.0;
        Symbol slack = makeSymbol(SymbolType::Slack);
        marker = slack;
        row.insert(slack, coefficient);
        if (!required) {
            Symbol error = makeSymbol(SymbolType::Error);
            other = error;
            row.insert(error, -coefficient);
            objectiveTerms[objectiveCount++] = {error, weight};
        }
    } else if (!required) {
        // An optional equality can miss on either side: plus measures the overshoot, minus the
        // shortfall, and both carry the same weight.
        Symbol plus = makeSymbol(SymbolType::Error), minus = makeSymbol(SymbolType::Error);
        marker = plus;
        other = minus;
        row.insert(plus, -1.0);
        row.insert(minus, 1.0);
        objectiveTerms[objectiveCount++] = {plus, weight};
        objectiveTerms[objectiveCount++] = {minus, weight};
    } else {
        // A dummy marks a required equality. enteringSymbol skips dummies, so it cannot be raised
        // from zero to loosen the equality.
        Symbol dummy = makeSymbol(SymbolType::Dummy);
        marker = dummy;
        row.insert(dummy, 1.0);
    }
    // A non-negative constant is what makes a negative coefficient a valid choice of subject:
    // solving for that symbol then gives it a value of zero or more.
    if (row.constant < 0) row.reverseSign();

    // The errors enter the objective before a subject is chosen, because if one of them becomes
    // basic, substitute has to replace it there too.
    for (int i = 0; i < objectiveCount; ++i)
        objective_.insert(objectiveTerms[i].symbol, objectiveTerms[i].coefficient);

    Symbol subject = chooseSubject(row, marker, other);
    bool ok = true;
    // Only dummies left means that earlier required equalities already fix the expression. After x
    // = 50, adding x = 50 again leaves constant 0 and is accepted as redundant; adding x = 60
    // leaves 10 and is refused with the tableau untouched.
    if (!subject.valid() && allDummies(row)) {
        if (!nearZero(row.constant))
            ok = false;
        else
            subject = marker;
    }
    if (ok && !subject.valid()) {
        // Only this path can fail after changing the tableau; keep a copy to undo a refused required
        // constraint (the other constraints always fit, at the cost of their error terms).
        std::vector<Slot> savedRows;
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
        // Substitution comes before setBasic, which takes the row's contents away.
        row.solveFor(subject);
        substitute(subject, row);
        setBasic(subject, std::move(row));
    }
    if (ok) ok = optimize(objective_);
    return ok;
}

// Prefers a variable, since variables may take any sign. Otherwise it takes one of the
// constraint's own new symbols, which no other row mentions yet, if its coefficient is negative.
// An invalid result sends the caller to the dummy or artificial path.
LinearSolver::Symbol LinearSolver::chooseSubject(const Row& row, const Symbol& marker,
                                                 const Symbol& other) const {
    for (const auto& cell : row.cells)
        if (cell.symbol.type == SymbolType::External) return cell.symbol;
    if (marker.type == SymbolType::Slack || marker.type == SymbolType::Error)
        if (row.coefficientFor(marker) < 0) return marker;
    if (other.type == SymbolType::Slack || other.type == SymbolType::Error)
        if (row.coefficientFor(other) < 0) return other;
    return Symbol{};
}

bool LinearSolver::allDummies(const Row& row) {
    for (const auto& cell : row.cells)
        if (cell.symbol.type != SymbolType::Dummy) return false;
    return true;
}

// Finds a starting point when no subject fits. A temporary symbol is set equal to the row and then
// minimised: reaching zero means the constraint can hold along with the others, and a remainder
// means it cannot.
bool LinearSolver::addWithArtificialVariable(Row& row) {
    Symbol art = makeSymbol(SymbolType::Slack);
    setBasic(art, row);
    Row artificial = row;
    // Lets substitute keep this local goal current during the pivots; it must be reset before the
    // local goes out of scope.
    artificial_ = &artificial;
    bool optimised = optimize(artificial);
    artificial_ = nullptr;
    bool success = optimised && nearZero(artificial.constant);
    // The temporary symbol may still be basic, at zero on success. It is then exchanged for a
    // slack or error in its row, so that the relation stays in the tableau after the symbol goes.
    if (Slot* slot = basicRow(art)) {
        Row basic = std::move(slot->row);
        clearBasic(art);
        if (basic.cells.empty()) return success;
        Symbol entering = anyPivotableSymbol(basic);
        if (!entering.valid()) return false;
        basic.solveFor(art, entering);
        substitute(entering, basic);
        setBasic(entering, std::move(basic));
    }
    // Now non-basic and so zero, the temporary symbol can be struck from every row without
    // changing any value.
    for (auto& slot : rows_)
        if (slot.basic) slot.row.remove(art);
    objective_.remove(art);
    return success;
}

void LinearSolver::substitute(const Symbol& symbol, const Row& row) {
    for (auto& slot : rows_)
        if (slot.basic) slot.row.substitute(symbol, row);
    objective_.substitute(symbol, row);
    if (artificial_) artificial_->substitute(symbol, row);
}

// Each round raises one symbol that lowers the goal until some row's symbol reaches zero, then
// swaps the two. It is done when no usable coefficient is negative.
bool LinearSolver::optimize(Row& objective) {
    // Bounded by the number of rows and symbols in practice; the cap guards against cycling.
    for (int iteration = 0; iteration < 100000; ++iteration) {
        Symbol entering = enteringSymbol(objective);
        if (!entering.valid()) return true;
        Slot* leaving = leavingRow(entering);
        if (!leaving) return false;  // unbounded: cannot happen with error terms >= 0
        // The symbol and row are taken out before clearBasic empties the slot.
        Symbol leavingSymbol = leaving->symbol;
        Row row = std::move(leaving->row);
        clearBasic(leavingSymbol);
        row.solveFor(leavingSymbol, entering);
        substitute(entering, row);
        if (&objective != &objective_ && &objective != artificial_) objective.substitute(entering, row);
        setBasic(entering, std::move(row));
    }
    return false;
}

// Takes the lowest id with a negative coefficient, not the steepest, so the same constraints in
// the same order pivot the same way.
LinearSolver::Symbol LinearSolver::enteringSymbol(const Row& objective) const {
    for (const auto& cell : objective.cells)
        if (cell.symbol.type != SymbolType::Dummy && cell.coefficient < 0) return cell.symbol;
    return Symbol{};
}

LinearSolver::Symbol LinearSolver::anyPivotableSymbol(const Row& row) const {
    for (const auto& cell : row.cells)
        if (cell.symbol.type == SymbolType::Slack || cell.symbol.type == SymbolType::Error)
            return cell.symbol;
    return Symbol{};
}

// The ratio test: picks the row whose symbol reaches zero first as `entering` grows. With rows 10
// - 2e and 6 - 3e the limits are 5 and 2, so the second leaves; going to 5 would push it to -9.
// Variable rows are passed over because they may go negative. On a tie the lower symbol id wins.
LinearSolver::Slot* LinearSolver::leavingRow(const Symbol& entering) {
    double best = std::numeric_limits<double>::max();
    Slot* found = nullptr;
    for (auto& slot : rows_) {
        if (!slot.basic || slot.symbol.type == SymbolType::External) continue;
        double coefficient = slot.row.coefficientFor(entering);
        if (coefficient < 0) {
            double ratio = -slot.row.constant / coefficient;
            if (ratio < best) {
                best = ratio;
                found = &slot;
            }
        }
    }
    return found;
}
