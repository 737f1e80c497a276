import QtQuick
import Qorvane.App

// "/settings/dns-leak-test": which network operator the outside sees, in three steps.
Item {
    id: root
    objectName: "dnsLeakTestScreen"
    DnsLeakTestController { id: check }
    LeakCheckPage {
        anchors.fill: parent
        controller: check
        title: "Test de fugas DNS"
        heading: "Verificacion de fugas DNS"
        subline: "Comprueba que tus consultas DNS pasen a traves del tunel VPN"
        idleIcon: "dns"
        idleColor: "#3B82F6"
        stepLabels: ["Verificando DNS...", "Analizando respuestas...", "Determinando resultado..."]
        leakHeadline: "Fuga detectada"
        cleanHeadline: "Sin fugas DNS"
    }
}
