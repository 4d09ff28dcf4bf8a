/** The CSS variable the page's own text (outside the kit's components) takes its font from. */
export const FONT_VARIABLE = '--velmor-font-family';

/**
 * The interface font stack of the desktop the window runs on.
 *
 * A page's first layout looks up every family its text names, found or not; on Linux each missing
 * one costs a fontconfig match, and the kit's default list of twelve families (made for every
 * platform at once) made the sign-in screen's first layout take about four times as long as one
 * family. So each platform names only its own faces: Windows its interface font and the Chinese
 * face that comes with it, macOS likewise, and Linux the desktop's configured sans-serif, whose
 * fallback already covers Chinese and emoji.
 */
export function interfaceFontStack(
  userAgent: string | undefined = typeof navigator === 'undefined' ? undefined : navigator.userAgent,
): string {
  // Rendered ahead of time the platform is unknown: the page's own variable, set at start, decides.
  if (userAgent === undefined) return `var(${FONT_VARIABLE}, sans-serif)`;
  if (/Windows/.test(userAgent)) return "'Segoe UI', 'Microsoft YaHei', sans-serif";
  if (/Macintosh|Mac OS X/.test(userAgent)) return "-apple-system, 'PingFang SC', sans-serif";
  return 'sans-serif';
}

export function applyInterfaceFont(root: HTMLElement = document.documentElement): void {
  root.style.setProperty(FONT_VARIABLE, interfaceFontStack());
}
