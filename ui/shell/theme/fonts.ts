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
export function interfaceFontStack(userAgent: string = navigator.userAgent): string {
  if (/Windows/.test(userAgent)) return "'Segoe UI', 'Microsoft YaHei', sans-serif";
  if (/Macintosh|Mac OS X/.test(userAgent)) return "-apple-system, 'PingFang SC', sans-serif";
  return 'sans-serif';
}

/** The CSS variable the page's own text (outside the kit's components) takes its font from. */
export const FONT_VARIABLE = '--velmor-font-family';

export function applyInterfaceFont(root: HTMLElement = document.documentElement): void {
  root.style.setProperty(FONT_VARIABLE, interfaceFontStack());
}
