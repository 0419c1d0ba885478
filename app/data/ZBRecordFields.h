#pragma once
// ZBRecordFields: a stored record declares each field once, in a list from which its accessors, its
// members and its columns are made. A field is a line `FIELD(Kind, name, Name)`: the kind (below), the
// property and column name, and the same name with a capital for the setter. The columns follow the
// list's order, as the store's tables do.
//
//   #define ZB_EXAM_MODEL_FIELDS(FIELD)   (every line of the list but its last ends in a backslash)
//       FIELD(Text, examId, ExamId)
//       FIELD(Integer, type, Type)
//       FIELD(Objects<ZBSubjectScoreModel>, subjectScoreModels, SubjectScoreModels)
//
//   class ZBExamModel : public ZBModelClass<ZBExamModel> {
//   public:
//       ZB_RECORD_ACCESSORS(ZB_EXAM_MODEL_FIELDS)   // examId(), setExamId(…), …
//   private:
//       ZB_RECORD_MEMBERS(ZB_EXAM_MODEL_FIELDS)     // examId_, … (numbers start at 0, flags false)
//   };
//
//   const ClassInfo& ZBExamModel::staticClassInfo() {   // in the source
//       static const ClassInfo info =
//           ZB_RECORD_CLASS_INFO(ZBExamModel, &ZBModel::staticClassInfo(), ZB_EXAM_MODEL_FIELDS);
//       return info;
//   }
//
// Kinds (the member's type; each makes its column with the `ClassBuilder` call of its name, see
// PropertyRegistry.h): Text std::optional<std::string>, TextOrEmpty the same read as "" while unset,
// Number Value, Integer long long, IntegerFrom<N> the same starting at N instead of 0 (a phase that starts
// at its first step), Flag bool, Real double, Collection Value, Objects<U> std::vector<std::shared_ptr<U>>.
// Getters answer numbers and flags by value, everything else by const reference. A list may hold comments as
// `/* … */` (a `//` comment would swallow the line after it).
//
// Threading: declarations only; the records are plain value objects.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "PropertyRegistry.h"
#include "Value.h"

namespace ZBRecordField {

// What the kinds share: the member's type, and a getter that answers a number or flag by value and
// anything else by const reference.
template <class M>
struct Kind {
    using Member = M;
    using Get = std::conditional_t<std::is_scalar_v<M>, M, const M&>;
    static Get get(const M& member) { return member; }
    // What a new record holds before anything is set.
    static M initial() { return M{}; }
};

struct Text : Kind<std::optional<std::string>> {
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.text(name, member);
    }
};
// Stored as Text, but read as "" while unset (`has_value` still tells).
struct TextOrEmpty : Text {
    using Get = const std::string&;
    static Get get(const Member& member) {
        static const std::string empty;
        return member ? *member : empty;
    }
};
struct Number : Kind<Value> {
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.number(name, member);
    }
};
struct Integer : Kind<long long> {
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.integer(name, member);
    }
};
template <long long Start>
struct IntegerFrom : Integer {
    static Member initial() { return Start; }
};
struct Flag : Kind<bool> {
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.flag(name, member);
    }
};
struct Real : Kind<double> {
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.real(name, member);
    }
};
struct Collection : Kind<Value> {
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.collection(name, member);
    }
};
template <class U>
struct Objects : Kind<std::vector<std::shared_ptr<U>>> {
    using Member = std::vector<std::shared_ptr<U>>;
    template <class T>
    static void add(ClassBuilder<T>& builder, const char* name, Member T::*member) {
        builder.objects(name, member);
    }
};

}  // namespace ZBRecordField

#define ZB_RECORD_ACCESSOR_(Kind, name, Name)           \
    ZBRecordField::Kind::Get name() const {             \
        return ZBRecordField::Kind::get(name##_);       \
    }                                                   \
    void set##Name(ZBRecordField::Kind::Member value) { \
        name##_ = std::move(value);                     \
    }
#define ZB_RECORD_MEMBER_(Kind, name, Name) \
    ZBRecordField::Kind::Member name##_ = ZBRecordField::Kind::initial();
#define ZB_RECORD_COLUMN_(Kind, name, Name) ZBRecordField::Kind::add(builder, #name, &Record::name##_);

// The getter and setter of every field of the list.
#define ZB_RECORD_ACCESSORS(FIELDS) FIELDS(ZB_RECORD_ACCESSOR_)
// The member of every field of the list, holding its kind's initial value.
#define ZB_RECORD_MEMBERS(FIELDS) FIELDS(ZB_RECORD_MEMBER_)
// The class's ClassInfo (named as the class, made by name) with the list's columns in list order.
#define ZB_RECORD_CLASS_INFO(RecordClass, superclass, FIELDS)     \
    [] {                                                          \
        using Record = RecordClass;                               \
        ClassBuilder<Record> builder(#RecordClass, (superclass)); \
        FIELDS(ZB_RECORD_COLUMN_)                                 \
        return builder.build();                                   \
    }()
