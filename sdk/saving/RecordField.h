#pragma once
// How a saved record names its members: a record type lists them, in declaration order, as
// (name, pointer-to-member) pairs from a static Fields():
//
//   struct PersistentData {
//     std::string qivTestTag;
//     int32_t sessions = 0;
//     void InitializeFields() { qivTestTag = ","; sessions = 0; }
//     static constexpr auto Fields() {
//       return std::make_tuple(QIV::Saving::Field("qivTestTag", &PersistentData::qivTestTag),
//                              QIV::Saving::Field("sessions", &PersistentData::sessions));
//     }
//   };
//
// Including "sdk/saving/RecordJson.h" then gives such a type its JSON form: an object with those
// member names in that order (enumerations as numbers), and a reader that leaves members missing
// from the text as they were.
#include <tuple>

namespace QIV::Saving {

template <class Record, class Member>
struct RecordField {
  const char* name;
  Member Record::*member;
};

template <class Record, class Member>
constexpr RecordField<Record, Member> Field(const char* name, Member Record::*member) {
  return {name, member};
}

template <class T>
concept SaveRecord = requires { std::tuple_size<decltype(T::Fields())>::value; };

}  // namespace QIV::Saving
