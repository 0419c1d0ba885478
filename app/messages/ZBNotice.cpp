/*
 * Describes the notice class to the model layer by tying each column name to the member that holds
 * it. The description is built once, on the first call, and every later call returns the same
 * object.
 */
#include "ZBNotice.h"

const ClassInfo& ZBNotice::staticClassInfo() {
    // Declaration order is column order.
    static const ClassInfo info = ClassBuilder<ZBNotice>("ZBNotice", &ZBModel::staticClassInfo())
                                      .text("noticeId", &ZBNotice::noticeId_)
                                      .text("version", &ZBNotice::version_)
                                      .text("title", &ZBNotice::title_)
                                      .text("type", &ZBNotice::type_)
                                      .text("url", &ZBNotice::url_)
                                      .text("timestamp", &ZBNotice::timestamp_)
                                      .text("mode", &ZBNotice::mode_)
                                      .text("data", &ZBNotice::data_)
                                      .flag("isRead", &ZBNotice::isRead_)
                                      .build();
    return info;
}

namespace {
// Runs during static initialization, so the class is registered without any caller having to ask
// for it.
const ClassRegistration registration(ZBNotice::staticClassInfo());
}  // namespace
