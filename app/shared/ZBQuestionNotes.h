#pragma once
// ZBQuestionNotes: what both question pagers do with the student's note on a question (an analysed question
// or a wrong question alike): open the note composer (2 pictures, 200 characters), post what it holds
// through the wrong-question service and store it in the question's row (the pictures as the picked photos'
// local addresses until the question is fetched again), and delete the note. The note belongs to the
// question given, whatever page shows by the time the answer comes.
//
// Threading: main thread only; the service's blocks run on the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NSArray+Json.h"
#include "UIResponder+WeakSelf.h"
#include "ZBNetWorkError.h"
#include "ZBPublishViewController.h"
#include "ZBQAQuestionModel.h"
#include "ZBToast.h"
#include "ZBWQQuestionModel.h"
#include "ZBWrongQuestionService.h"

class UINavigationController;

namespace ZBQuestionNotes {

using Posted = std::function<void(const std::string& text, const std::vector<std::string>& pictures)>;

// Pushes a new composer whose send button hands it to `send`.
void openComposer(const std::shared_ptr<UINavigationController>& navigation,
                  std::function<void(ZBPublishViewController&)> send);

// Stores `question`'s note (its text and pictures) in the question's row, found by what names the question
// (the columns of its table's unique index), not by the row's `Id`: the account's file may have been set
// aside and made anew since the question was read, and an `Id` there names another row or none. A file
// without the row gets the whole question when it has a note. Refused (a full disk), the write is kept
// and done at the next write to the file. The refusal's storage error; none when written.
std::optional<ZBNetWorkError> storeNote(const ZBQAQuestionModel& question);
std::optional<ZBNetWorkError> storeNote(const ZBWQQuestionModel& question);

// The composer's text and photos posted as `question`'s note: on success the note is stored in the
// question's row (storeNote), `posted` runs and the composer closes; on failure the composer stays with
// the error's message in a toast.
template <class Record>
void post(ZBPublishViewController& composer, const std::shared_ptr<Record>& question, Posted posted) {
    const std::string text = composer.text();
    const std::vector<std::string> urls = composer.photoUrls();
    composer.showLoadingView();
    std::weak_ptr<ZBPublishViewController> weakComposer = weakSelfOf(&composer);
    ZBWrongQuestionService::postNoteWithQuestionId(
        question->questionId().value_or(""), urls, text,
        [weakComposer, question, text, urls, posted] {
            auto composer = weakComposer.lock();
            if (composer) composer->hideLoadingView();
            ValueArray pictures;
            for (const auto& url : urls) pictures.push_back(Value(url));
            question->setNoteText(text);
            question->setNotePicsArrString(jsonString(pictures).value_or("[]"));
            storeNote(*question);
            if (posted) posted(text, urls);
            if (composer) composer->backAction();
        },
        [weakComposer](const ZBNetWorkError& error) {
            if (auto composer = weakComposer.lock()) composer->hideLoadingView();
            ZBToast::showInfo(error.msg());
        });
}

// Deletes `question`'s note: on success the stored note is emptied; `done` runs either way (true on
// success), without a message.
template <class Record>
void remove(const std::shared_ptr<Record>& question, std::function<void(bool deleted)> done) {
    ZBWrongQuestionService::deleteNoteWithQuestionId(
        question->questionId().value_or(""),
        [question, done] {
            question->setNoteText("");
            question->setNotePicsArrString("");
            storeNote(*question);
            if (done) done(true);
        },
        [done](const ZBNetWorkError&) {
            if (done) done(false);
        });
}

}  // namespace ZBQuestionNotes
