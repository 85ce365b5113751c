#pragma once
// Enough of the Java Native Interface's header for the SDK's Android sources to compile on the
// desktop: its types and the calls those sources make, with the same signatures, and nothing
// defined. It checks syntax and types only; nothing built against it links or runs.
#include <cstdint>

using jint = int32_t;
using jlong = int64_t;
using jbyte = int8_t;
using jboolean = uint8_t;
using jchar = uint16_t;
using jshort = int16_t;
using jfloat = float;
using jdouble = double;
using jsize = jint;

class _jobject {};
class _jclass : public _jobject {};
class _jstring : public _jobject {};
class _jthrowable : public _jobject {};
using jobject = _jobject*;
using jclass = _jclass*;
using jstring = _jstring*;
using jthrowable = _jthrowable*;

struct _jfieldID;
struct _jmethodID;
using jfieldID = _jfieldID*;
using jmethodID = _jmethodID*;

constexpr jboolean JNI_FALSE = 0;
constexpr jboolean JNI_TRUE = 1;
constexpr jint JNI_OK = 0;
constexpr jint JNI_ERR = -1;
constexpr jint JNI_EDETACHED = -2;
constexpr jint JNI_EVERSION = -3;
constexpr jint JNI_VERSION_1_6 = 0x00010006;

struct JNIEnv {
  jclass FindClass(const char* name);
  jmethodID GetMethodID(jclass clazz, const char* name, const char* signature);
  jfieldID GetFieldID(jclass clazz, const char* name, const char* signature);
  jobject NewObject(jclass clazz, jmethodID constructor, ...);
  void CallVoidMethod(jobject object, jmethodID method, ...);
  jboolean CallBooleanMethod(jobject object, jmethodID method, ...);
  jint CallIntMethod(jobject object, jmethodID method, ...);
  jlong CallLongMethod(jobject object, jmethodID method, ...);
  jfloat CallFloatMethod(jobject object, jmethodID method, ...);
  jobject CallObjectMethod(jobject object, jmethodID method, ...);
  void SetObjectField(jobject object, jfieldID field, jobject value);
  jobject NewGlobalRef(jobject object);
  void DeleteGlobalRef(jobject object);
  void DeleteLocalRef(jobject object);
  jboolean ExceptionCheck();
  void ExceptionClear();
  void ExceptionDescribe();
  jstring NewString(const jchar* chars, jsize length);
  jsize GetStringLength(jstring text);
  const jchar* GetStringChars(jstring text, jboolean* isCopy);
  void ReleaseStringChars(jstring text, const jchar* chars);
};

struct JavaVM {
  jint GetEnv(void** env, jint version);
  jint AttachCurrentThread(JNIEnv** env, void* args);
  jint DetachCurrentThread();
};
