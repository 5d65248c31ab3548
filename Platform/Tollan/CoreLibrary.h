// The core library image "mscorlib.dll": the classes the runtime itself relies on, made on first use.
#pragma once

namespace tollan
{
class Class;
class Method;

/// Classes of the core library, all in namespace "System" unless noted.
struct CoreClasses
{
    Class* object;
    Class* valueType;
    Class* enumClass;
    Class* voidClass;
    Class* boolean;
    Class* charClass;
    Class* sbyte;
    Class* byte;
    Class* int16;
    Class* uint16;
    Class* int32;
    Class* uint32;
    Class* int64;
    Class* uint64;
    Class* single;
    Class* doubleClass;
    Class* intPtr;
    Class* uintPtr;
    Class* string;
    Class* array;
    Class* type;
    Class* attribute;
    Class* delegate;
    Class* multicastDelegate;
    Class* dateTime;
    Class* iDisposable;
    Class* iEnumerable;       ///< System.Collections
    Class* iEnumerator;       ///< System.Collections
    Class* iCollection;       ///< System.Collections
    Class* iList;             ///< System.Collections
    Class* iDictionary;       ///< System.Collections
    Class* arrayList;         ///< System.Collections
    Class* hashtable;         ///< System.Collections
    Class* stack;             ///< System.Collections
    Class* genericList;       ///< System.Collections.Generic "List`1", a generic definition
    Class* genericDictionary; ///< System.Collections.Generic "Dictionary`2", a generic definition
    Class* action;            ///< System.Action, a delegate without parameters
    Class* genericActions[4]; ///< "Action`1" to "Action`4", generic delegate definitions
    Class* genericFuncs[5];   ///< "Func`1" to "Func`5" (the last type argument is the result)
    Class* math;
    Class* methodInfo; ///< System.Reflection

    Class* exception;
    Class* systemException;
    Class* applicationException;
    Class* argumentException;
    Class* argumentNullException;
    Class* argumentOutOfRangeException;
    Class* arithmeticException;
    Class* divideByZeroException;
    Class* overflowException;
    Class* indexOutOfRangeException;
    Class* invalidCastException;
    Class* invalidOperationException;
    Class* nullReferenceException;
    Class* notSupportedException;
    Class* notImplementedException;
    Class* outOfMemoryException;
    Class* memberAccessException;
    Class* missingMemberException;
    Class* missingMethodException;
    Class* targetParameterCountException; ///< System.Reflection
    Class* typeInitializationException;
    Class* formatException;
    Class* keyNotFoundException; ///< System.Collections.Generic

    Method* objectFinalize;   ///< System.Object.Finalize, which does nothing
    Method* objectToString;   ///< System.Object.ToString, virtual: the class's full name
    Method* objectEquals;     ///< System.Object.Equals(object), virtual: the same reference
    Method* objectGetHashCode; ///< System.Object.GetHashCode, virtual: a hash of the object's identity

    Class* stringBuilder;               ///< System.Text
    Class* methodBase;                  ///< System.Reflection
    Class* stackFrame;                  ///< System.Diagnostics
    Class* stackTrace;                  ///< System.Diagnostics
    Class* dateTimeKind;
    Class* timeSpan;
    Class* random;
    Class* eventArgs;
    Class* unhandledExceptionEventArgs;
    Class* unhandledExceptionEventHandler;
    Class* appDomain;
};

/// The core classes; the first call builds and seals the core library (any thread; it takes no collector).
const CoreClasses& GetCoreClasses();
} // namespace tollan
