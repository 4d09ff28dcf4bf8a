export interface RouteRequest {
  path: string;
  replace: boolean;
}

type Opener = (request: RouteRequest) => void;

/**
 * Carries routes the intake opens to the router of the signed-out/signed-in views. The router comes
 * and goes (it waits for the first session check and is rebuilt behind the access gate); a route
 * asked for meanwhile waits here, the latest one winning.
 */
export class RouteChannel {
  private opener: Opener | null = null;
  private pending: RouteRequest | null = null;

  open(path: string, replace = false): void {
    if (this.opener) this.opener({ path, replace });
    else this.pending = { path, replace };
  }

  /** The route waiting for a router (a new router starts on it; attaching hands it over as well). */
  pendingPath(): string | null {
    return this.pending?.path ?? null;
  }

  attach(opener: Opener): () => void {
    this.opener = opener;
    const waiting = this.pending;
    this.pending = null;
    if (waiting) opener(waiting);
    return () => {
      if (this.opener === opener) this.opener = null;
    };
  }
}
