// Lumivo web album pages.

// Opens the viewer page in a window of its own, sized for the picture.
// url: the viewer page with the picture as its Image parameter;
// name: the window's name ("medium" or "high"), so each size reuses one window;
// height, width: the window's size in pixels. Where no window may be opened
// (a blocker, a phone), the viewer page opens in place of the album.
function openWindowPhoto(url, name, height, width) {
    var h = parseInt(height, 10) || 600;
    var w = parseInt(width, 10) || 800;
    h = Math.min(h, screen.availHeight || h);
    w = Math.min(w, screen.availWidth || w);
    var features = "height=" + h + ",width=" + w + ",resizable=yes,scrollbars=yes";
    var viewer = window.open(url, name, features);
    if (viewer) {
        viewer.focus();
    } else {
        window.location.href = url;
    }
    return viewer;
}

// The picture a viewer page shows: its Image parameter, a path relative to
// the album (already URL-encoded by the page that links here). Anything
// else (another site, a script, a path out of the album) shows nothing.
function viewerPicturePath(search) {
    var match = /[?&]Image=([^&#]*)/.exec(search || "");
    if (!match) {
        return "";
    }
    var path = match[1];
    if (path === "" || path.charAt(0) === "/" || path.indexOf(":") >= 0 || path.indexOf("\\") >= 0) {
        return "";
    }
    var parts = path.split("/");
    for (var i = 0; i < parts.length; i++) {
        var part;
        try {
            part = decodeURIComponent(parts[i]);
        } catch (e) {
            return "";
        }
        if (part === "..") {
            return "";
        }
    }
    return path;
}

// Fills the viewer page: the picture, and the Back, Print and Close buttons.
function showViewerPicture() {
    var picture = document.getElementById("picture");
    var path = viewerPicturePath(window.location.search);
    if (picture && path) {
        picture.src = path;
    }
    var back = document.getElementById("back");
    var print = document.getElementById("print");
    var close = document.getElementById("close");
    var own = !!window.opener;
    if (back) {
        back.style.display = own ? "none" : "";
        back.onclick = function () { history.back(); return false; };
    }
    if (print) {
        print.onclick = function () { window.print(); return false; };
    }
    if (close) {
        close.style.display = own ? "" : "none";
        close.onclick = function () { window.close(); return false; };
    }
}
