/*
 * Unit tests for the VST3 layer on its own, without a host: interface identifier byte order, UTF-8
 * and UTF-16 conversion, fixed-size string fields, the memory stream, parameters and program
 * lists, the plug-in factory, the single-component effect and the run loop. CountingEffect is the
 * smallest effect the factory can create, and its static counters record how often it is set up
 * and torn down. countingFactory registers that one class. FakeRunLoop stands in for a host's
 * Linux run loop and keeps the last timer handler registered, so tests can fire ticks by hand.
 */
#include "platform/vst3/vst3Factory.h"
#include "platform/vst3/vst3Parameters.h"
#include "platform/vst3/vst3RunLoop.h"
#include "platform/vst3/vst3SingleComponentEffect.h"
#include "platform/vst3/vst3Stream.h"
#include "platform/vst3/vst3Strings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vst3;

namespace
{
	// The smallest single-component effect: counts its set-ups and tear-downs.
	class CountingEffect : public SingleComponentEffect
	{
	public:
		// Static, so it counts across instances. The test that checks these resets both first.
		static inline int setUps = 0;
		static inline int tearDowns = 0;

		// The cast through IComponent picks a single FUnknown base for an object that is both
		// component and controller.
		static FUnknown* create(void*) { return static_cast<IComponent*>(new CountingEffect); }

		tresult process(ProcessData&) override { return kResultOk; }

	protected:
		tresult setUp(FUnknown*) override
		{
			++setUps;
			// The one stereo bus named "Out" is what the bus tests expect to find.
			addAudioOutput("Out", SpeakerArr::kStereo);
			return kResultOk;
		}
		void tearDown() override { ++tearDowns; }
	};

	constexpr FUID kCountingClass{0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};

	IPtr<CPluginFactory> countingFactory()
	{
		PFactoryInfo info{};
		copyString8(info.vendor, "Tests");
		auto factory = IPtr<CPluginFactory>::adopt(new CPluginFactory(info));
		PClassInfo2 classInfo{};
		kCountingClass.toTUID(classInfo.cid);
		// Several instances are allowed; the many-instance and double-initialise tests rely on
		// that.
		classInfo.cardinality = kManyInstances;
		copyString8(classInfo.category, kVstAudioEffectClass);
		// A non-ASCII name checks that getClassInfoUnicode converts UTF-8 to UTF-16.
		copyString8(classInfo.name, "Grüße");
		copyString8(classInfo.subCategories, "Instrument|Synth");
		factory->registerClass(classInfo, CountingEffect::create);
		return factory;
	}

	// A host run loop that records what the module registers with it.
	class FakeRunLoop : public Linux::IRunLoop
	{
	public:
		tresult queryInterface(const TUID iid, void** obj) override
		{
			if (answerInterface<FUnknown>(iid, obj, this) || answerInterface<Linux::IRunLoop>(iid, obj, this))
				return kResultOk;
			return noInterface(obj);
		}
		// No reference counting: each fake lives on the test's stack and outlives every use.
		uint32 addRef() override { return 1; }
		uint32 release() override { return 1; }
		tresult registerEventHandler(Linux::IEventHandler*, Linux::FileDescriptor) override { return kResultOk; }
		tresult unregisterEventHandler(Linux::IEventHandler*) override { return kResultOk; }
		// Only the most recent handler is kept. One run loop at a time is expected to hold the
		// layer's timer.
		tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
		{
			timer = handler;
			interval = milliseconds;
			return kResultOk;
		}
		tresult unregisterTimer(Linux::ITimerHandler* handler) override
		{
			// Unregistering must name the handler that was registered.
			EXPECT_EQ(handler, timer);
			timer = nullptr;
			return kResultOk;
		}

		Linux::ITimerHandler* timer = nullptr;
		Linux::TimerInterval interval = 0;
	};
}

TEST(Vst3Identifiers, AreStoredWordByWordMostSignificantByteFirst)
{
	const uint8_t expected[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
	                              0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
	EXPECT_EQ(std::memcmp(IComponent::iid.toTUID(), expected, 16), 0);
	EXPECT_TRUE(IComponent::iid.matches(reinterpret_cast<const char*>(expected)));
	EXPECT_FALSE(IAudioProcessor::iid.matches(reinterpret_cast<const char*>(expected)));
	// A null identifier matches nothing.
	EXPECT_FALSE(IComponent::iid.matches(nullptr));
}

TEST(Vst3Strings, ConvertBetweenUtf8AndUtf16)
{
	struct Case
	{
		std::string utf8;
		std::u16string utf16;
	};
	const Case cases[] = {
	    {"Stereo Out", u"Stereo Out"},
	    {"Grüße", u"Grüße"},
	    {"\xF0\x9F\x8E\xB9 keys", u"\U0001F3B9 keys"}, // a surrogate pair
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(toUtf16(c.utf8), c.utf16) << c.utf8;
		EXPECT_EQ(toUtf8(c.utf16), c.utf8) << c.utf8;
	}
	// A truncated sequence becomes one replacement character, and the text before it is kept.
	EXPECT_EQ(toUtf16("a\xC3"), u"a\uFFFD");   // cut short
	EXPECT_EQ(toUtf16("\xC0\xAF"), u"\uFFFD"); // overlong
	// A lone high surrogate becomes a replacement character in UTF-8.
	EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
	EXPECT_EQ(toUtf8(static_cast<const char16*>(nullptr)), "");
}

TEST(Vst3Strings, FixedFieldsAreTerminatedAndNeverSplitASurrogatePair)
{
	String128 text;
	// A String128 holds 127 units plus the terminator. 126 units plus a two-unit surrogate pair do
	// not fit, so the whole pair is dropped rather than split.
	copyString128(text, std::u16string(126, u'x') + u"\U0001F3B9");
	EXPECT_EQ(std::u16string(text), std::u16string(126, u'x'));
	copyString128(text, std::string(300, 'y'));
	EXPECT_EQ(std::u16string(text).size(), 127u);

	char8 field[8];
	copyString8(field, "Instrument");
	// Eight bytes leave room for seven characters and the terminator.
	EXPECT_STREQ(field, "Instrum");
	const char8 unterminated[4] = {'a', 'b', 'c', 'd'};
	// An unterminated field is read to its full length and no further.
	EXPECT_EQ(fieldText(unterminated), "abcd");
}

TEST(Vst3MemoryStream, ReadsWritesAndSeeksLikeAHostStream)
{
	auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
	ASSERT_TRUE(writeInt32(*stream.get(), 0x01020304));
	ASSERT_TRUE(writeInt32(*stream.get(), -2));
	// Integers are written little-endian: 0x01020304 gives 04 03 02 01, and -2 gives FE FF FF FF.
	EXPECT_EQ(stream->bytes(), (std::vector<uint8>{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));

	int64 position = -1;
	EXPECT_EQ(stream->seek(-4, kIBSeekEnd, &position), kResultOk);
	EXPECT_EQ(position, 4);
	int32 value = 0;
	ASSERT_TRUE(readInt32(*stream.get(), value));
	EXPECT_EQ(value, -2);

	// At the end a read succeeds with fewer bytes; the field helpers call that a failure.
	uint8 buffer[4];
	int32 read = -1;
	EXPECT_EQ(stream->read(buffer, 4, &read), kResultOk);
	EXPECT_EQ(read, 0);
	EXPECT_FALSE(readInt32(*stream.get(), value));
	// A negative absolute position is refused.
	EXPECT_EQ(stream->seek(-1, kIBSeekSet, nullptr), kInvalidArgument);

	// Writing past the end fills the gap with zeros.
	stream->seek(10, kIBSeekSet, nullptr);
	ASSERT_TRUE(writeBytes(*stream.get(), "\x7F", 1));
	int64 size = 0;
	stream->getStreamSize(size);
	EXPECT_EQ(size, 11);
	// Bytes 8 and 9, between the old end and the write at 10, read as zero.
	EXPECT_EQ(stream->bytes()[9], 0);

	void* sizeable = nullptr;
	ASSERT_EQ(stream->queryInterface(iidOf<ISizeableStream>(), &sizeable), kResultOk);
	// queryInterface added a reference, so it is released here.
	static_cast<ISizeableStream*>(sizeable)->release();
}

TEST(Vst3Parameters, DiscreteValuesFollowTheStepCount)
{
	Parameter octave("Octave", 7, "", 0.5, 2);
	struct Case
	{
		double normalized;
		double plain;
	};
	// With two steps the normalized range splits into thirds: 0.33 still maps to 0, 0.34 to 1, and
	// 0.99 and 1.0 to the top value 2.
	for (const Case& c : {Case{0.0, 0.0}, Case{0.33, 0.0}, Case{0.34, 1.0}, Case{0.99, 2.0}, Case{1.0, 2.0}})
		EXPECT_EQ(octave.toPlain(c.normalized), c.plain) << c.normalized;
	EXPECT_DOUBLE_EQ(octave.toNormalized(1.0), 0.5);
	// toString takes a normalized value and shows the plain one: 1.0 shows as "2".
	EXPECT_EQ(octave.toString(1.0), "2");

	Parameter level("Level", 8, "dB", 0.25);
	EXPECT_EQ(level.toString(0.5), "0.50");
	double value = 0.0;
	EXPECT_TRUE(level.fromString("0.75", value));
	EXPECT_DOUBLE_EQ(value, 0.75);
	EXPECT_FALSE(level.fromString("loud", value));
	// Setting the value it already has (the 0.25 default) reports no change. 7.0 is out of range
	// and is clamped to 1.0, which is a change.
	EXPECT_FALSE(level.setNormalized(0.25));
	EXPECT_TRUE(level.setNormalized(7.0));
	EXPECT_EQ(level.getNormalized(), 1.0);

	ParameterContainer container;
	EXPECT_TRUE(container.addParameter(std::make_unique<Parameter>("A", 1)));
	// The second argument is the parameter id, so a second parameter with id 1 is refused.
	EXPECT_FALSE(container.addParameter(std::make_unique<Parameter>("B", 1)));
	EXPECT_EQ(container.getParameterCount(), 1);
	EXPECT_EQ(container.getParameter(2), nullptr);
}

TEST(Vst3Parameters, AProgramListParameterSelectsAndNamesItsPrograms)
{
	ProgramList list("Programs", 5, kRootUnitId);
	for (const char16* name : {u"One", u"Two", u"Three"})
		list.addProgram(name);
	const auto parameter = list.createParameter(9);
	const ParameterInfo& info = parameter->getInfo();
	EXPECT_EQ(info.flags, kIsProgramChange | kIsList);
	// Three programs give two steps, so normalized 0.5 selects program 1.
	EXPECT_EQ(info.stepCount, 2);
	EXPECT_EQ(info.unitId, kRootUnitId);

	list.setProgramName(1, u"Renamed");
	EXPECT_EQ(parameter->toString(0.5), "Renamed");
	double value = 0.0;
	EXPECT_TRUE(parameter->fromString("Three", value));
	EXPECT_DOUBLE_EQ(value, 1.0);
	EXPECT_FALSE(list.setProgramName(3, u"Four"));
	String128 name;
	EXPECT_FALSE(list.getProgramName(-1, name));
}

TEST(Vst3Factory, DescribesItsClassesAndRefusesWhatItDoesNotHave)
{
	auto factory = countingFactory();
	EXPECT_EQ(factory->countClasses(), 1);
	PClassInfo info{};
	// Only index 0 exists.
	EXPECT_EQ(factory->getClassInfo(1, &info), kInvalidArgument);
	ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
	EXPECT_STREQ(info.category, "Audio Module Class");

	PClassInfoW wide{};
	ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
	EXPECT_EQ(std::u16string(wide.name), u"Grüße");
	EXPECT_STREQ(wide.subCategories, "Instrument|Synth");

	// The out pointer starts non-null so the test can see the factory clear it on failure.
	void* object = reinterpret_cast<void*>(1);
	const FUID unknownClass{1, 2, 3, 4};
	EXPECT_EQ(factory->createInstance(unknownClass.toTUID(), iidOf<IComponent>(), &object), kNoInterface);
	EXPECT_EQ(object, nullptr);
	// The class exists, but the effect does not offer IPlugView, so no object comes back.
	EXPECT_EQ(factory->createInstance(kCountingClass.toTUID(), iidOf<IPlugView>(), &object), kNoInterface);
	EXPECT_EQ(object, nullptr);
}

TEST(Vst3SingleComponentEffect, IsOneObjectForComponentAndControllerAndInitialisesOnce)
{
	auto factory = countingFactory();
	CountingEffect::setUps = CountingEffect::tearDowns = 0;

	// Hosts that look for a controller class create the component's class as a controller.
	void* controllerObject = nullptr;
	ASSERT_EQ(factory->createInstance(kCountingClass.toTUID(), iidOf<IEditController>(), &controllerObject), kResultOk);
	auto controller = IPtr<IEditController>::adopt(static_cast<IEditController*>(controllerObject));
	auto component = queryInterfacePtr<IComponent>(controller.get());
	ASSERT_TRUE(component);
	EXPECT_EQ(queryInterfacePtr<FUnknown>(controller.get()).get(), queryInterfacePtr<FUnknown>(component.get()).get());
	EXPECT_EQ(queryInterfacePtr<IPluginBase>(controller.get()).get(), static_cast<IPluginBase*>(component.get()));
	EXPECT_TRUE(queryInterfacePtr<IUnitInfo>(component.get()));
	EXPECT_FALSE(queryInterfacePtr<IMidiMapping>(component.get()));

	TUID controllerClass;
	// The 0x55 fill is a non-zero identifier; the invalid result afterwards shows the call wrote
	// the field.
	std::memset(controllerClass, 0x55, sizeof(controllerClass));
	EXPECT_NE(component->getControllerClassId(controllerClass), kResultOk);
	EXPECT_FALSE(FUID::fromTUID(controllerClass).isValid());

	// Initialised and terminated through both interfaces: set up and torn down once.
	EXPECT_EQ(component->initialize(nullptr), kResultOk);
	// The second initialize, through the controller, must not run setUp again.
	EXPECT_EQ(controller->initialize(nullptr), kResultOk);
	EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
	EXPECT_EQ(controller->terminate(), kResultOk);
	// Terminating through the controller alone does not tear down.
	EXPECT_EQ(CountingEffect::tearDowns, 0);
	EXPECT_EQ(component->terminate(), kResultOk);
	EXPECT_EQ(CountingEffect::setUps, 1);
	EXPECT_EQ(CountingEffect::tearDowns, 1);
	EXPECT_EQ(component->getBusCount(kAudio, kOutput), 0);
	// A second terminate after tear-down reports false.
	EXPECT_EQ(component->terminate(), kResultFalse);
}

TEST(Vst3SingleComponentEffect, AcceptsOnlyItsOwnBusArrangements)
{
	auto effect = IPtr<IComponent>::adopt(static_cast<IComponent*>(CountingEffect::create(nullptr)));
	ASSERT_EQ(effect->initialize(nullptr), kResultOk);
	auto processor = queryInterfacePtr<IAudioProcessor>(effect.get());
	SpeakerArrangement stereo = SpeakerArr::kStereo;
	SpeakerArrangement mono = SpeakerArr::kMono;
	EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultTrue);
	EXPECT_EQ(processor->setBusArrangements(nullptr, 0, &mono, 1), kResultFalse);
	// The effect has no input buses, so one input arrangement is an invalid argument.
	EXPECT_EQ(processor->setBusArrangements(nullptr, 1, &stereo, 1), kInvalidArgument);
	BusInfo info{};
	EXPECT_EQ(effect->getBusInfo(kAudio, kOutput, 1, info), kInvalidArgument);
	// A media type past the known ones is refused.
	EXPECT_EQ(effect->getBusInfo(kEvent + 5, kOutput, 0, info), kInvalidArgument);
	ASSERT_EQ(effect->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
	EXPECT_EQ(info.channelCount, 2);
	EXPECT_EQ(std::u16string(info.name), u"Out");
	effect->terminate();
}

TEST(Vst3RunLoop, TimersFireOnTheHostsRunLoopUntilStopped)
{
	RunLoop& runLoop = RunLoop::instance();
	FakeRunLoop first;
	FakeRunLoop second;
	runLoop.attach(&first);
	runLoop.attach(&second);
	// Attaching the same run loop twice counts it twice. The second loop only stands by while the
	// first drives the timer.
	runLoop.attach(&first);
	ASSERT_TRUE(first.timer);
	EXPECT_EQ(first.interval, RunLoop::kTickMilliseconds);
	EXPECT_FALSE(second.timer);

	int fast = 0;
	int slow = 0;
	Timer fastTimer([&] { ++fast; }, 1);
	auto slowTimer = std::make_unique<Timer>([&] { ++slow; }, 25);
	// A timer may stop itself, or another, from its callback.
	Timer stopper([&] { slowTimer.reset(); }, 45);
	for (int tick = 0; tick < 3; ++tick)
		first.timer->onTimer();
	EXPECT_EQ(fast, 3);
	EXPECT_EQ(slow, 1);
	for (int tick = 0; tick < 3; ++tick)
		first.timer->onTimer();
	EXPECT_EQ(fast, 6);
	EXPECT_EQ(slow, 1);

	// When the driving run loop goes, the next one takes over.
	runLoop.detach(&first);
	// One detach undoes only one of the two attachments, so the first run loop keeps the timer.
	EXPECT_TRUE(first.timer);
	runLoop.detach(&first);
	EXPECT_FALSE(first.timer);
	// With the first loop gone, the timer moves to the second.
	ASSERT_TRUE(second.timer);
	fastTimer.stop();
	second.timer->onTimer();
	// A stopped timer no longer fires.
	EXPECT_EQ(fast, 6);
	runLoop.detach(&second);
	EXPECT_FALSE(second.timer);
	// With no host run loop left, the layer has nothing to drive its timers.
	EXPECT_FALSE(runLoop.hasHostRunLoop());
}
