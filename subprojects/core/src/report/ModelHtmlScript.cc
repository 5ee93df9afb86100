// The tab script of the HTML model pages, written by Model::printHtml; a CDATA section
// inside JavaScript comments keeps the page well-formed XML.
extern const char* const modelHtmlScript;
// On load, setupPanes measures each pane before hiding it, because a hidden element has no size;
// panes 200 and 350 high give a holder of 350px, so switching tabs does not resize it. It then
// fires the default tab's onclick, which shows the first pane. Whitespace between the divs forms
// text nodes, hence the nodeType test. showPane returns false to keep the browser from following
// the "#" link. In this raw string a closing parenthesis directly followed by a double quote would
// end the literal, so the script must avoid that pair.
const char* const modelHtmlScript = R"(<script language="JavaScript1.3">
//<![CDATA[
var panes = new Array();

function setupPanes(containerId, defaultTabId) {
  panes[containerId] = new Array();
  var maxHeight = 0;
  var maxWidth = 0;
  var container = document.getElementById(containerId);
  var paneContainer = container.getElementsByTagName("div")[0];
  var paneList = paneContainer.childNodes;
  for (var i = 0; i < paneList.length; i++) {
    var pane = paneList[i];
    if (pane.nodeType != 1) continue;
    if (pane.offsetHeight > maxHeight) maxHeight = pane.offsetHeight;
    if (pane.offsetWidth - 10 > maxWidth) maxWidth = pane.offsetWidth - 10;
    panes[containerId][pane.id] = pane;
    pane.style.display = "none";
  }
  paneContainer.style.height = maxHeight + "px";
  paneContainer.style.width = maxWidth + "px";
  document.getElementById(defaultTabId).onclick();
}

function showPane(paneId, activeTab) {
  for (var con in panes) {
    activeTab.blur();
    activeTab.className = "tab-active";
    if (panes[con][paneId] != null) {
      var pane = document.getElementById(paneId);
      pane.style.display = "block";
      var container = document.getElementById(con);
      var tabs = container.getElementsByTagName("ul")[0];
      var tabList = tabs.getElementsByTagName("a");
      for (var i = 0; i < tabList.length; i++) {
        var tab = tabList[i];
        if (tab != activeTab) tab.className = "tab-disabled";
      }
      for (var id in panes[con]) {
        var other = panes[con][id];
        if (other == undefined) continue;
        if (other.id == paneId) continue;
        other.style.display = "none";
      }
    }
  }
  return false;
}
//]]>
</script>
)";
