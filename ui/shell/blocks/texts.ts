import { useCallback } from 'react';
import { useTranslation } from 'react-i18next';

// The "common" namespace has no catalogue: the shared list texts always come from these built-in sets.
export const COMMON_TEXTS = {
  'zh-CN': {
    'resourceList.saveFailed': '保存失败: {{error}}',
    'resourceList.clickEdit': '点击编辑',
    'resourceList.required': '{{field}} 必填',
    'resourceList.creating': '创建中...',
    'resourceList.created': '已创建',
    'resourceList.failed': '失败: {{error}}',
    'resourceList.actionFailed': '操作失败: {{error}}',
    'resourceList.loadFailed': '加载失败: {{error}}',
    'resourceList.search': '搜索',
    'resourceList.all': '全部',
    'resourceList.columns': '列',
    'resourceList.columnSettings': '列显示设置',
    'resourceList.new': '新建',
    'resourceList.selected': '已选 {{count}} 项',
    'resourceList.clearSelection': '取消选择',
    'resourceList.actions': '操作',
    'resourceList.empty': '暂无数据',
    'resourceList.newTitle': '新建 {{title}}',
    'resourceList.cancel': '取消',
    'resourceList.create': '创建',
  },
  'en-US': {
    'resourceList.saveFailed': 'Save failed: {{error}}',
    'resourceList.clickEdit': 'Click to edit',
    'resourceList.required': '{{field}} is required',
    'resourceList.creating': 'Creating…',
    'resourceList.created': 'Created',
    'resourceList.failed': 'Failed: {{error}}',
    'resourceList.actionFailed': 'Action failed: {{error}}',
    'resourceList.loadFailed': 'Load failed: {{error}}',
    'resourceList.search': 'Search',
    'resourceList.all': 'All',
    'resourceList.columns': 'Columns',
    'resourceList.columnSettings': 'Visible columns',
    'resourceList.new': 'New',
    'resourceList.selected': '{{count}} selected',
    'resourceList.clearSelection': 'Clear selection',
    'resourceList.actions': 'Actions',
    'resourceList.empty': 'No data',
    'resourceList.newTitle': 'New {{title}}',
    'resourceList.cancel': 'Cancel',
    'resourceList.create': 'Create',
  },
} as const;

export type CommonTextKey = keyof (typeof COMMON_TEXTS)['zh-CN'];
export type TextVars = Record<string, string | number | null | undefined>;

/** Fills "{{name}}" placeholders; placeholders without a value stay empty. */
export function fillText(template: string, vars?: TextVars): string {
  if (!vars) return template;
  return template.replace(/\{\{\s*(\w+)\s*\}\}/g, (_, name: string) => {
    const value = vars[name];
    return value == null ? '' : String(value);
  });
}

export function commonTextSet(language: string | undefined) {
  return language?.startsWith('en') ? COMMON_TEXTS['en-US'] : COMMON_TEXTS['zh-CN'];
}

export function commonText(language: string | undefined, key: CommonTextKey, vars?: TextVars): string {
  return fillText(commonTextSet(language)[key], vars);
}

/** The current interface language; Chinese until the translation runtime says otherwise. */
export function useLanguage(): string {
  const { i18n } = useTranslation();
  return i18n?.language || 'zh-CN';
}

/** Built-in "common" texts for the current language. */
export function useCommonText() {
  const language = useLanguage();
  return useCallback((key: CommonTextKey, vars?: TextVars) => commonText(language, key, vars), [language]);
}

/**
 * Texts of the "vezade-common" catalogue with the defaults shown when the catalogue lacks the key.
 * Asked through the default namespace's runtime so a missing catalogue never suspends the block.
 */
export function useSharedText() {
  const { t } = useTranslation();
  return useCallback(
    (key: string, defaultValue: string, vars?: TextVars): string => {
      if (typeof t !== 'function') return fillText(defaultValue, vars);
      const out = t(key, { ns: 'vezade-common', defaultValue, ...(vars ?? {}) });
      // Without a ready runtime the default comes back unfilled.
      return fillText(typeof out === 'string' ? out : defaultValue, vars);
    },
    [t],
  );
}

// Defaults of the "vezade-common" keys the blocks use (the catalogue may override them).
export const SHARED_DEFAULTS = {
  'actions.cancel': '取消',
  'actions.confirm': '确认',
  'actions.save': '保存',
  'actions.create': '创建',
  'actions.new': '新建',
  'actions.edit': '编辑',
  'actions.delete': '删除',
  'actions.refresh': '刷新',
  'actions.search': '搜索',
  'actions.add': '新增',
  'actions.remove': '移除',
  'actions.operation': '操作',
  'confirm.irrevocableHint': '此动作不可撤销',
  'confirm.typeToConfirm': '请输入下列文字以确认:',
  'messages.createSuccess': '创建成功',
  'messages.updateSuccess': '更新成功',
  'messages.deleteSuccess': '已删除',
  'messages.deleteFailed': '删除失败',
  'messages.saveFailed': '保存失败',
  'messages.loadFailed': '加载失败',
  'messages.confirmDelete': '确认删除?',
  'messages.noData': '暂无数据',
} as const;

export type SharedKey = keyof typeof SHARED_DEFAULTS;

/** Shorthand for a "vezade-common" text with its built-in default. */
export function useShared() {
  const text = useSharedText();
  return useCallback((key: SharedKey, vars?: TextVars) => text(key, SHARED_DEFAULTS[key], vars), [text]);
}
