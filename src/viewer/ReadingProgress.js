// Reports how far the page has been scrolled, as a fraction 0..1, to the viewer's "brambin" object. Runs in
// the application's own script world, so the page can neither see nor fake it.
(function () {
    var last = -1;
    var post = null;
    function send() {
        if (!post) {
            return;
        }
        var element = document.scrollingElement || document.documentElement;
        var max = element.scrollHeight - window.innerHeight;
        var fraction = max > 4 ? Math.min(1, Math.max(0, window.scrollY / max)) : 1;
        if (Math.abs(fraction - last) < 0.004 && fraction < 1) {
            return;
        }
        last = fraction;
        post(fraction);
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
        var brambin = channel.objects.brambin;
        post = function (fraction) { brambin.postMessage(fraction); };
        send();
    });
    window.addEventListener("scroll", send, { passive: true });
    window.addEventListener("load", send);
    setTimeout(send, 9000);
})();
