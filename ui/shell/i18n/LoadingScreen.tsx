/** Covers the window while the first catalogues load; the text is fixed, as no catalogue is there yet. */
export function LoadingScreen() {
  return (
    <div
      role="status"
      aria-busy="true"
      style={{
        position: 'fixed',
        inset: 0,
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
        background: '#0a1f12',
        color: '#ffffff',
        fontSize: 16,
      }}
    >
      加载中...
    </div>
  );
}
