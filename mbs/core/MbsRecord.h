#pragma once
// Declaring a record view class from one schema.
//
// A schema is a macro that lists the record's own fields in stored order, one entry each:
//   F(Kind, field, Field)          Kind: Bool, Int, Float, String, Dynamic, IntList, DynamicList
//   F(List, field, Field, Y)       a list of Y records
//   F(Embed, field, Field, Y)      a Y record stored inline
// and a class body is one line:
//   class MbsPoint : public MbsObject { KMBS_RECORD(MbsPoint, MBS_POINT, MBS_POINT_FIELDS) };
//   class MbsCircle : public MbsShape { KMBS_CHILD_RECORD(MbsCircle, MBS_CIRCLE, MbsShape, ...) };
// Offsets and the record size follow from the order of the entries (fields are packed, the
// parent's first); getters read at the view's address plus the field descriptor's offset,
// looked up at every call: from the view's window when the field lies in it (MbsObject), through
// the data source otherwise.
//
// Each class gets: the descriptor static (TYPE), one MbsField static per field named as the
// field, initializeType(), descriptor(), new_<Class>_list(io), a constructor over an MbsIO,
// getMbsType(), allocateNew(), get<Field>() for every field, set<Field>(v) for the basic and
// dynamic fields, create<Field>(n) for list fields, and the owned sub-views _<field>.
#include <memory>
#include <string_view>

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsDynamicHelper.h"
#include "mbs/core/MbsDynamicList.h"
#include "mbs/core/MbsIntList.h"
#include "mbs/core/MbsList.h"
#include "mbs/core/MbsObject.h"
#include "mbs/core/MbsTypes.h"

#define KMBS_AT_(field) ::kettrin::io::mbs::mbsAddress(address, field->getAddress())

// Field descriptor statics.
#define KMBS_STATIC_(kind, field, Field, ...) inline static ::kettrin::io::mbs::MbsField* field = nullptr;

// Field declarations, in order, inside initializeType.
#define KMBS_CREATE_(kind, field, Field, ...) field = kmbsType->createField(#field, KMBS_TYPE_##kind(__VA_ARGS__));
#define KMBS_TYPE_Bool(...) ::kettrin::io::mbs::MbsTypes::BOOLEAN
#define KMBS_TYPE_Int(...) ::kettrin::io::mbs::MbsTypes::INTEGER
#define KMBS_TYPE_Float(...) ::kettrin::io::mbs::MbsTypes::FLOAT
#define KMBS_TYPE_String(...) ::kettrin::io::mbs::MbsTypes::STRING
#define KMBS_TYPE_Dynamic(...) ::kettrin::io::mbs::MbsTypes::DYNAMIC
#define KMBS_TYPE_List(...) ::kettrin::io::mbs::MbsTypes::LIST
#define KMBS_TYPE_IntList(...) ::kettrin::io::mbs::MbsTypes::LIST
#define KMBS_TYPE_DynamicList(...) ::kettrin::io::mbs::MbsTypes::LIST
#define KMBS_TYPE_Embed(Y) Y::descriptor()

// Accessors.
#define KMBS_ACCESS_(kind, field, Field, ...) KMBS_ACCESS_##kind(field, Field, __VA_ARGS__)
#define KMBS_ACCESS_Bool(field, Field, ...)            \
  bool get##Field() const { return fieldBool(field); } \
  void set##Field(bool kmbsValue) { data->writeBool(KMBS_AT_(field), kmbsValue); }
#define KMBS_ACCESS_Int(field, Field, ...)                    \
  std::int32_t get##Field() const { return fieldInt(field); } \
  void set##Field(std::int32_t kmbsValue) { data->writeInt(KMBS_AT_(field), kmbsValue); }
#define KMBS_ACCESS_Float(field, Field, ...)              \
  double get##Field() const { return fieldFloat(field); } \
  void set##Field(double kmbsValue) { data->writeFloat(KMBS_AT_(field), kmbsValue); }
#define KMBS_ACCESS_String(field, Field, ...)                        \
  std::string_view get##Field() const { return fieldString(field); } \
  void set##Field(std::string_view kmbsValue) { data->writeString(KMBS_AT_(field), kmbsValue); }
#define KMBS_ACCESS_Dynamic(field, Field, ...)                                                                        \
  ::kettrin::io::mbs::MbsDynamic get##Field() const {                                                                 \
    if (holds(field, 8)) return ::kettrin::io::mbs::MbsDynamicHelper::readHeld(data, KMBS_AT_(field), heldAt(field)); \
    return ::kettrin::io::mbs::MbsDynamicHelper::readDynamic(data, KMBS_AT_(field));                                  \
  }                                                                                                                   \
  void set##Field(const ::kettrin::io::mbs::MbsDynamic& kmbsValue) {                                                  \
    ::kettrin::io::mbs::MbsDynamicHelper::writeDynamic(*data, KMBS_AT_(field), kmbsValue);                            \
  }                                                                                                                   \
  void set##Field(const ::kettrin::io::mbs::MbsObject& kmbsValue) {                                                   \
    ::kettrin::io::mbs::MbsDynamicHelper::writeDynamic(*data, KMBS_AT_(field), kmbsValue);                            \
  }
#define KMBS_ACCESS_LIST_(ListType, field, Field)           \
  ListType& get##Field() {                                  \
    _##field.setAddress(fieldInt(field));                   \
    return _##field;                                        \
  }                                                         \
  ListType& create##Field(std::int32_t kmbsLength) {        \
    _##field.allocateNew(kmbsLength);                       \
    data->writeInt(KMBS_AT_(field), _##field.getAddress()); \
    return _##field;                                        \
  }
#define KMBS_ACCESS_List(field, Field, Y) KMBS_ACCESS_LIST_(::kettrin::io::mbs::MbsRecordList<Y>, field, Field)
#define KMBS_ACCESS_IntList(field, Field, ...) KMBS_ACCESS_LIST_(::kettrin::io::mbs::MbsIntList, field, Field)
#define KMBS_ACCESS_DynamicList(field, Field, ...) KMBS_ACCESS_LIST_(::kettrin::io::mbs::MbsDynamicList, field, Field)
#define KMBS_ACCESS_Embed(field, Field, Y) \
  Y& get##Field() {                        \
    _##field.setAddress(KMBS_AT_(field));  \
    return _##field;                       \
  }

// Owned sub-views, one per list and embedded field, made in field order by the constructor.
#define KMBS_MEMBER_(kind, field, Field, ...) KMBS_MEMBER_##kind(field, __VA_ARGS__)
#define KMBS_MEMBER_Bool(field, ...)
#define KMBS_MEMBER_Int(field, ...)
#define KMBS_MEMBER_Float(field, ...)
#define KMBS_MEMBER_String(field, ...)
#define KMBS_MEMBER_Dynamic(field, ...)
#define KMBS_MEMBER_List(field, Y) ::kettrin::io::mbs::MbsRecordList<Y> _##field{data};
#define KMBS_MEMBER_IntList(field, ...) ::kettrin::io::mbs::MbsIntList _##field{data};
#define KMBS_MEMBER_DynamicList(field, ...) ::kettrin::io::mbs::MbsDynamicList _##field{data};
#define KMBS_MEMBER_Embed(field, Y) Y _##field{data};

#define KMBS_COMMON_(Class, TYPE, FIELDS)                                              \
 public:                                                                               \
  inline static ::kettrin::io::mbs::ComposedType* TYPE = nullptr;                      \
  FIELDS(KMBS_STATIC_)                                                                 \
  static ::kettrin::io::mbs::ComposedType* descriptor() {                              \
    initializeType();                                                                  \
    return TYPE;                                                                       \
  }                                                                                    \
  static std::shared_ptr<::kettrin::io::mbs::MbsRecordList<Class>> new_##Class##_list( \
      const std::shared_ptr<::kettrin::io::mbs::MbsIO>& kmbsIo) {                      \
    return std::make_shared<::kettrin::io::mbs::MbsRecordList<Class>>(kmbsIo);         \
  }                                                                                    \
  const ::kettrin::io::mbs::MbsType* getMbsType() const override { return TYPE; }      \
  FIELDS(KMBS_ACCESS_)                                                                 \
                                                                                       \
 protected:                                                                            \
  FIELDS(KMBS_MEMBER_)                                                                 \
  static void kmbsDeclare(::kettrin::io::mbs::ComposedType* kmbsType) {                \
    (void)kmbsType;                                                                    \
    FIELDS(KMBS_CREATE_)                                                               \
  }                                                                                    \
  static std::shared_ptr<::kettrin::io::mbs::MbsObject> kmbsMake(                      \
      const std::shared_ptr<::kettrin::io::mbs::MbsIO>& kmbsIo) {                      \
    return std::make_shared<Class>(kmbsIo);                                            \
  }                                                                                    \
                                                                                       \
 public:

// A record type without a record parent.
#define KMBS_RECORD(Class, TYPE, FIELDS)                                                                             \
  KMBS_COMMON_(Class, TYPE, FIELDS)                                                                                  \
  static void initializeType() {                                                                                     \
    if (TYPE) return;                                                                                                \
    TYPE = new ::kettrin::io::mbs::ComposedType(#Class);                                                             \
    TYPE->setInstantiator(&Class::kmbsMake);                                                                         \
    kmbsDeclare(TYPE);                                                                                               \
  }                                                                                                                  \
  explicit Class(const std::shared_ptr<::kettrin::io::mbs::MbsIO>& kmbsIo) : ::kettrin::io::mbs::MbsObject(kmbsIo) { \
    initializeType();                                                                                                \
  }                                                                                                                  \
  virtual void allocateNew() { setAddress(data->allocate(TYPE->getSize())); }

// A record type whose parent record type's fields come first.
#define KMBS_CHILD_RECORD(Class, TYPE, Parent, FIELDS)                                                            \
  KMBS_COMMON_(Class, TYPE, FIELDS)                                                                               \
  static void initializeType() {                                                                                  \
    if (TYPE) return;                                                                                             \
    Parent::initializeType();                                                                                     \
    TYPE = new ::kettrin::io::mbs::ComposedType(#Class);                                                          \
    TYPE->setInstantiator(&Class::kmbsMake);                                                                      \
    TYPE->inherit(Parent::descriptor());                                                                          \
    kmbsDeclare(TYPE);                                                                                            \
  }                                                                                                               \
  explicit Class(const std::shared_ptr<::kettrin::io::mbs::MbsIO>& kmbsIo) : Parent(kmbsIo) { initializeType(); } \
  void allocateNew() override { setAddress(data->allocate(TYPE->getSize())); }
