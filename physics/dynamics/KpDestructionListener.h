#pragma once
// Told about the joints and fixtures that go with a destroyed body.
namespace physics {

class KpJoint;
class KpFixture;

class KpDestructionListener {
 public:
  virtual ~KpDestructionListener() = default;
  virtual void sayGoodbyeJoint(KpJoint* /*joint*/) {}
  virtual void sayGoodbyeFixture(KpFixture* /*fixture*/) {}
};

}  // namespace physics
