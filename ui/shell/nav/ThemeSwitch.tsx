import { Segmented } from 'antd';
import { THEME_PREFERENCES, useThemePreference, type ThemePreference } from '../theme';
import { useNavText } from './navText';

const DEFAULTS: Record<ThemePreference, string> = { light: '浅色', dark: '深色', auto: '跟随系统' };

/** Light, dark or following the system; stored for every window. */
export function ThemeSwitch() {
  const text = useNavText();
  const { preference, setPreference } = useThemePreference();
  return (
    <Segmented
      size="small"
      data-testid="theme-switch"
      value={preference}
      onChange={(value) => setPreference(value as ThemePreference)}
      options={THEME_PREFERENCES.map((value) => ({ value, label: text(`theme.${value}`, DEFAULTS[value]) }))}
    />
  );
}
