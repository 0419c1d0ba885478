#pragma once
// ZBSimulationTableView: the first page of the rank tools — the exam's real total, class rank and grade
// rank ("最近一次考试成绩") against a simulated total and the ranks the service gave it ("模拟成绩"), each
// difference with an up or down marker. Its empty value "请输入分数" asks the delegate to open the input.
// It only presents what the screen hands it.
//
// Threading: main thread only.
#include <memory>
#include <optional>
#include <string>

#include "UIColor.h"
#include "ZBExamModel.h"
#include "ZBScoreSimulation.h"
#include "ZBTableView.h"

class ZBSimulationTableViewDelegate {
public:
    virtual ~ZBSimulationTableViewDelegate() = default;
    virtual void simulationLabelDidPress() = 0;
};

class ZBSimulationTableView : public ZBTableView, public UITableViewDataSource, public UITableViewDelegate {
public:
    static std::shared_ptr<ZBSimulationTableView> create(const CGRect& frame, UITableViewStyle style);
    ZBSimulationTableView(const CGRect& frame, UITableViewStyle style) : ZBTableView(frame, style) {}

    const std::shared_ptr<ZBExamModel>& model() const { return model_; }
    // Reloads the table.
    void setModel(std::shared_ptr<ZBExamModel> model);
    const std::shared_ptr<ZBScoreSimulation>& simulation() const { return simulation_; }
    // Does not reload; the screen does.
    void setSimulation(std::shared_ptr<ZBScoreSimulation> simulation) { simulation_ = std::move(simulation); }
    void setSimulationDelegate(std::weak_ptr<ZBSimulationTableViewDelegate> delegate) {
        simulationDelegate_ = std::move(delegate);
    }
    void simulateScoreAction();

    // One row of the "模拟成绩" section (row 1 the total, 2 the class rank, 3 the grade rank).
    enum class Marker { None, Up, Down };
    struct SimulatedRow {
        std::string title, value;
        Marker marker = Marker::None;
        bool asksForInput = false;  // the value is "请输入分数"
    };
    static SimulatedRow simulatedRow(long row, const ZBExamModel* exam, const ZBScoreSimulation* simulation);
    static std::string numberText(const Value& number);

    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long) override { return 4; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&,
                                                           const NSIndexPath& indexPath) override;

private:
    std::shared_ptr<UIView> valueView(const SimulatedRow& row);
    std::shared_ptr<ZBExamModel> model_;
    std::shared_ptr<ZBScoreSimulation> simulation_;
    std::weak_ptr<ZBSimulationTableViewDelegate> simulationDelegate_;
};
