#pragma once

#include "vst3Object.h"

#include <vector>

// The module's plug-in factory: describes the classes and creates their instances.
namespace vst3
{
	class CPluginFactory : public RefCounted<IPluginFactory3>
	{
	public:
		// Makes a new object holding one reference, as the interface pointer of its choice.
		using CreateFunction = FUnknown* (*)(void* context);

		explicit CPluginFactory(const PFactoryInfo& info);
		~CPluginFactory() override;

		// The factory made the module's factory and not yet released, or null.
		static CPluginFactory* moduleFactory();
		void becomeModuleFactory();
		// What GetPluginFactory of a module with one class returns: the module's factory,
		// made with these descriptions on the first call, with a reference for the caller.
		static IPluginFactory* shareModuleFactory(const PFactoryInfo& factoryInfo, const PClassInfo2& classInfo,
		                                          CreateFunction create);

		// The class's strings are 8-bit (UTF-8); the Unicode description is made from them.
		bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);

		tresult queryInterface(const TUID iid, void** obj) override;

		tresult getFactoryInfo(PFactoryInfo* info) override;
		int32 countClasses() override;
		tresult getClassInfo(int32 index, PClassInfo* info) override;
		tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
		tresult getClassInfo2(int32 index, PClassInfo2* info) override;
		tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
		// The context may offer the host's run loop to a module without an open editor.
		tresult setHostContext(FUnknown* context) override;

	private:
		struct ClassEntry
		{
			PClassInfo2 info;
			CreateFunction create;
			void* context;
		};

		const ClassEntry* findClass(int32 index) const;

		PFactoryInfo m_factoryInfo;
		std::vector<ClassEntry> m_classes;
		IPtr<FUnknown> m_hostContext;
	};
}
