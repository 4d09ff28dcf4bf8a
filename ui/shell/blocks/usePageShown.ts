import { useEffect, useState, type RefObject } from 'react';

/**
 * Whether the element is on screen: the window is visible and the element laid out (a hidden tab's
 * page stays mounted but is not). Timers of a page (a list's poll) run only while it is shown.
 */
export function usePageShown(ref: RefObject<HTMLElement | null>): boolean {
  const [visible, setVisible] = useState(() => document.visibilityState !== 'hidden');
  const [laidOut, setLaidOut] = useState(true);
  useEffect(() => {
    const onVisibility = () => setVisible(document.visibilityState !== 'hidden');
    document.addEventListener('visibilitychange', onVisibility);
    return () => document.removeEventListener('visibilitychange', onVisibility);
  }, []);
  useEffect(() => {
    const element = ref.current;
    if (!element || typeof IntersectionObserver === 'undefined') return;
    // A panel hidden with display:none stops intersecting; shown again it does.
    const observer = new IntersectionObserver((entries) => {
      const last = entries[entries.length - 1];
      if (last) setLaidOut(last.isIntersecting || element.offsetParent !== null);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [ref]);
  return visible && laidOut;
}
