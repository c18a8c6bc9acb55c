/*
 * Implements the module's plug-in factory as a list of class entries. Each entry pairs a
 * PClassInfo2 description with a creation function and its context. The host reads the entries by
 * index in three description formats, and createInstance searches them by class id. A file-level
 * pointer records the factory that shareModuleFactory hands out, so later calls share it instead
 * of building another. The destructor clears that pointer and releases the host context.
 */
#include "vst3Factory.h"

#include "vst3RunLoop.h"
#include "vst3Strings.h"

#include <cstring>

namespace vst3
{
	namespace
	{
		// This pointer does not own the factory. It is set by becomeModuleFactory and cleared when
		// that same factory is destroyed.
		CPluginFactory* gModuleFactory = nullptr;

		template <size_t outSize, size_t inSize>
		void copyUtf16(char16 (&out)[outSize], const char8 (&utf8)[inSize])
		{
			// Both capacities come from the array types, so outSize is the destination length
			// given to copyString16.
			copyString16(out, outSize, toUtf16(fieldText(utf8)));
		}
	}

	CPluginFactory::CPluginFactory(const PFactoryInfo& info) : m_factoryInfo(info) {}

	CPluginFactory::~CPluginFactory()
	{
		setHostContext(nullptr);
		if (gModuleFactory == this)
			gModuleFactory = nullptr;
	}

	CPluginFactory* CPluginFactory::moduleFactory() { return gModuleFactory; }

	void CPluginFactory::becomeModuleFactory() { gModuleFactory = this; }

	IPluginFactory* CPluginFactory::shareModuleFactory(const PFactoryInfo& factoryInfo, const PClassInfo2& classInfo,
	                                                   CreateFunction create)
	{
		// Later calls share the existing factory. The caller gets a reference of its own, and the
		// descriptions passed in are ignored.
		if (CPluginFactory* factory = moduleFactory())
		{
			factory->addRef();
			return factory;
		}
		// The new object's initial reference becomes the caller's; the module-factory pointer
		// holds none.
		auto* factory = new CPluginFactory(factoryInfo);
		factory->becomeModuleFactory();
		factory->registerClass(classInfo, create);
		return factory;
	}

	bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context)
	{
		// Refusing a null creation function lets createInstance call entry.create without a check.
		if (!create)
			return false;
		m_classes.push_back({info, create, context});
		return true;
	}

	tresult CPluginFactory::queryInterface(const TUID iid, void** obj)
	{
		if (answerInterface<FUnknown>(iid, obj, this) || answerInterface<IPluginFactory>(iid, obj, this) ||
		    answerInterface<IPluginFactory2>(iid, obj, this) || answerInterface<IPluginFactory3>(iid, obj, this))
			return kResultOk;
		return noInterface(obj);
	}

	tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
	{
		if (!info)
			return kInvalidArgument;
		*info = m_factoryInfo;
		return kResultOk;
	}

	int32 CPluginFactory::countClasses() { return static_cast<int32>(m_classes.size()); }

	tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
	{
		const ClassEntry* entry = findClass(index);
		if (!entry || !info)
			return kInvalidArgument;
		// PClassInfo is a smaller record, so only the fields it shares with PClassInfo2 are
		// copied, one by one.
		std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
		info->cardinality = entry->info.cardinality;
		std::memcpy(info->category, entry->info.category, sizeof(info->category));
		std::memcpy(info->name, entry->info.name, sizeof(info->name));
		return kResultOk;
	}

	tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
	{
		if (!obj)
			return kInvalidArgument;
		*obj = nullptr;
		if (!cid || !iid)
			return kInvalidArgument;
		for (const ClassEntry& entry : m_classes)
		{
			// Sixteen bytes are compared, and the first matching entry wins, so a duplicate
			// registration of the same id is never reached.
			if (std::memcmp(entry.info.cid, cid, sizeof(TUID)) != 0)
				continue;
			// Exceptions must not reach the host: a failed construction is a failed creation.
			FUnknown* instance = nullptr;
			try
			{
				instance = entry.create(entry.context);
			}
			catch (...)
			{
				return kInternalError;
			}
			if (!instance)
				return kInternalError;
			// queryInterface adds the caller's reference and release drops the creation reference.
			// On success one reference remains, the caller's.
			const tresult result = instance->queryInterface(iid, obj);
			instance->release();
			// Any other answer, such as kResultFalse, is reported as kNoInterface.
			return result == kResultOk ? kResultOk : kNoInterface;
		}
		return kNoInterface;
	}

	tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
	{
		const ClassEntry* entry = findClass(index);
		if (!entry || !info)
			return kInvalidArgument;
		*info = entry->info;
		return kResultOk;
	}

	tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
	{
		const ClassEntry* entry = findClass(index);
		if (!entry || !info)
			return kInvalidArgument;
		const PClassInfo2& source = entry->info;
		std::memcpy(info->cid, source.cid, sizeof(TUID));
		info->cardinality = source.cardinality;
		std::memcpy(info->category, source.category, sizeof(info->category));
		// Name, vendor, version and SDK version are converted from 8-bit to UTF-16. Category and
		// subcategories are copied as bytes.
		copyUtf16(info->name, source.name);
		info->classFlags = source.classFlags;
		std::memcpy(info->subCategories, source.subCategories, sizeof(info->subCategories));
		copyUtf16(info->vendor, source.vendor);
		copyUtf16(info->version, source.version);
		copyUtf16(info->sdkVersion, source.sdkVersion);
		return kResultOk;
	}

	tresult CPluginFactory::setHostContext(FUnknown* context)
	{
		RunLoop::instance().exchange(m_hostContext.get(), context);
		m_hostContext = IPtr<FUnknown>::share(context);
		return kResultOk;
	}

	const CPluginFactory::ClassEntry* CPluginFactory::findClass(int32 index) const
	{
		// For example, with two classes, index 2 or -1 gives null, which each caller reports as
		// kInvalidArgument.
		if (index < 0 || static_cast<size_t>(index) >= m_classes.size())
			return nullptr;
		return &m_classes[static_cast<size_t>(index)];
	}
}
