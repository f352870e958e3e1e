#!/usr/bin/env python3
"""Writes ../RUDaDFeServicosDados.cpp, the built-in service address tables, from the
authorities' URL tables in fontes/ (see README.md). Run it again after replacing them."""
import json
import os
import xml.etree.ElementTree as ET

AQUI = os.path.dirname(os.path.abspath(__file__))
FONTES = os.path.join(AQUI, "fontes")
UFS = ["AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB",
       "PE", "PI", "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"]
NS = "http://www.portalfiscal.inf.br/nfe"
AMB = (("P", "producao"), ("H", "homologacao"))
# Authorizer names of the tables and the pseudo-states of the sections.
PSEUDO = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}


def ler_ws(nome):
    """{sigla: {"P"/"H": [(tag, method, operation, version, url)]}}"""
    raiz = ET.parse(os.path.join(FONTES, nome)).getroot()
    r = {}
    for uf in raiz.findall("UF"):
        sigla = uf.findtext("sigla").strip()
        r[sigla] = {}
        for letra, amb in AMB:
            servicos = []
            no = uf.find(amb)
            for s in (list(no) if no is not None else []):
                servicos.append((s.tag, s.get("method", ""), s.get("operation", ""), s.get("version", ""),
                                 (s.text or "").strip()))
            r[sigla][letra] = servicos
    return r


def versao(v):
    v = v.strip()
    if v.isdigit() and len(v) == 3:  # "200" in the QR-code rows means 2.00
        v = v[0] + "." + v[1:]
    if "." not in v:
        v += ".00"
    a, b = v.split(".")
    return a + "." + (b + "00")[:2]


def chaves_nfe(servicos, nfce=False):
    linhas = []
    vistos = set()

    def add(k, valor):
        if k.upper() in vistos:
            return
        vistos.add(k.upper())
        linhas.append(k + "=" + valor)

    for tag, method, operation, ver, url in servicos:
        if tag == "NfeConsultaQR":
            add("URL-QRCode_" + versao(ver), url)
            add("URL-QRCode", url)
            continue
        if tag == "CscNFCe":
            tag = "AdministrarCSCNFCe"
        if tag == "RecepcaoEPEC":
            tag = "EventoEPEC" if nfce else "RecepcaoEPEC"
        add(tag + "_" + versao(ver), url)
        # The 4.00 services answer events of layout 1.00 too; both keys name them.
        if operation.endswith("4") and versao(ver) != "4.00":
            add(tag + "_4.00", url)
    return linhas


def secao(nome, linhas):
    return ["[" + nome + "]"] + linhas + [""]


def nfe():
    t55 = ler_ws("wsnfe_4.00_mod55.xml")
    t65 = ler_ws("wsnfe_4.00_mod65.xml")
    aut = json.load(open(os.path.join(FONTES, "autorizadores.json")))
    consulta = json.load(open(os.path.join(FONTES, "uri_consulta_nfce.json")))
    out = ["; Endereços dos serviços de NF-e (modelo 55) e NFC-e (modelo 65) por autorizador e ambiente.", ""]
    for uf in UFS:
        a = aut["55"][uf]
        for letra, _ in AMB:
            if a == uf:
                linhas = chaves_nfe(t55[uf][letra])
                if uf == "BA":
                    linhas.append("SoapAction=SOAP_V4_BA")
            else:
                linhas = ["Usar=NFe_" + PSEUDO.get(a, a) + "_" + letra]
            out += secao("NFe_%s_%s" % (uf, letra), linhas)
    for a in ("SVAN", "SVRS", "SVCAN", "SVCRS", "AN"):
        for letra, _ in AMB:
            out += secao("NFe_%s_%s" % (PSEUDO.get(a, a), letra), chaves_nfe(t55[a][letra]))
    for uf in UFS:
        a = aut["65"][uf]
        for letra, _ in AMB:
            linhas = []
            proprio = t65.get(uf, {}).get(letra, [])
            if a == uf:
                linhas = chaves_nfe(proprio, True)
            else:
                linhas = ["Usar=NFCe_" + a + "_" + letra] + chaves_nfe(
                    [s for s in proprio if s[0] == "NfeConsultaQR"], True)
            pagina = consulta["1" if letra == "P" else "2"].get(uf, "")
            if pagina:
                linhas.append("URL-ConsultaNFCe=" + pagina)
            out += secao("NFCe_%s_%s" % (uf, letra), linhas)
    for letra, _ in AMB:
        out += secao("NFCe_SVAN_" + letra, [])
    for letra, _ in AMB:
        out += secao("NFCe_SVRS_" + letra, chaves_nfe(t65["SVRS"][letra], True))
    # Namespaces and SOAP actions of the 4.00 services.
    servicos = [("NFeAutorizacao_4.00", "NFeAutorizacao4", "nfeAutorizacaoLote", "NfeAutorizacao4"),
                ("NFeRetAutorizacao_4.00", "NFeRetAutorizacao4", "nfeRetAutorizacaoLote", "NfeRetAutorizacao4"),
                ("NfeInutilizacao_4.00", "NFeInutilizacao4", "nfeInutilizacaoNF", "NfeInutilizacao4"),
                ("NFeConsultaProtocolo_4.00", "NFeConsultaProtocolo4", "nfeConsultaNF", "NfeConsulta4"),
                ("NFeStatusServico_4.00", "NFeStatusServico4", "nfeStatusServicoNF", "NfeStatusServico4"),
                ("RecepcaoEvento_4.00", "NFeRecepcaoEvento4", "nfeRecepcaoEvento", "RecepcaoEvento4"),
                ("CadConsultaCadastro_4.00", "CadConsultaCadastro4", "consultaCadastro", "CadConsultaCadastro4")]
    ba = {"NFeConsultaProtocolo_4.00": "NFeConsulta4", "RecepcaoEvento_4.00": "NFeRecepcaoEvento4"}
    sp_metodo = {"RecepcaoEvento_4.00": "nfeRecepcaoEventoNF"}
    out += secao("WSDL_V4", ["%s=%s/wsdl/%s" % (k, NS, w) for k, w, m, s in servicos])
    out += secao("SOAP_V4", ["%s=%s/wsdl/%s/%s" % (k, NS, w, m) for k, w, m, s in servicos])
    out += secao("WSDL_V4_SP", ["%s=%s/wsdl/%s" % (k, NS, s) for k, w, m, s in servicos])
    out += secao("SOAP_V4_SP", ["%s=%s/wsdl/%s/%s" % (k, NS, s, sp_metodo.get(k, m)) for k, w, m, s in servicos])
    out += secao("SOAP_V4_BA", ["%s=%s/wsdl/%s/%s" % (k, NS, ba.get(k, w), sp_metodo.get(k, m))
                                for k, w, m, s in servicos])
    return out


# The DAMDFE's QR code and query page are in none of the URL tables: they are the SVRS
# portal addresses the MDF-e manual (MOC 3.00a, QR code of the DAMDFE) publishes, the same
# for both environments (the environment travels in the QR text as tpAmb).
MDFE_QRCODE = "https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode"
MDFE_CONSULTA = "https://dfe-portal.svrs.rs.gov.br/mdfe/consulta"


def mdfe():
    t = ler_ws("wsmdfe_3.00.xml")
    nomes = {"MDFeRecepcaoEvento": "RecepcaoEvento", "MDFeConsulta": "MDFeConsultaProtocolo",
             "MDFeDistribuicaoDFe": "MDFeDistDFeInt"}
    out = ["; Endereços dos serviços de MDF-e: todas as UFs autorizam no SVRS.", ""]
    for uf in UFS:
        for letra, _ in AMB:
            out += secao("MDFe_%s_%s" % (uf, letra), ["Usar=MDFe_SVRS_" + letra])
    for letra, _ in AMB:
        linhas = []
        for tag, method, operation, ver, url in t["RS"][letra]:
            linhas.append(nomes.get(tag, tag) + "_" + versao(ver) + "=" + url)
        linhas += ["URL-QRCode=" + MDFE_QRCODE, "URL-ConsultaMDFe=" + MDFE_CONSULTA]
        out += secao("MDFe_SVRS_" + letra, linhas)
    return out


GTIN_SVRS = "https://dfe-servico.svrs.rs.gov.br/ws/ccgConsGTIN/ccgConsGTIN.asmx"


def redirecionado(prefixo, destino, servicos, comentario):
    out = ["; " + comentario, ""]
    for uf in UFS:
        for letra, _ in AMB:
            out += secao("%s_%s_%s" % (prefixo, uf, letra), ["Usar=%s_%s_%s" % (prefixo, destino, letra)])
    for letra, _ in AMB:
        out += secao("%s_%s_%s" % (prefixo, destino, letra), [s if "=" in s else s + "=" for s in servicos])
    return out


def literal(nome, linhas):
    texto = "\n".join(linhas) + "\n"
    assert ")VORLEN\"" not in texto
    return 'const char* const %s = R"VORLEN(%s)VORLEN";\n' % (nome, texto)


def main():
    # The GTIN registry is one endpoint of the shared virtual authority for production and
    # homologation; the URL tables above do not carry it (see README.md).
    gtin = redirecionado("GTIN", "SVRS", ["GTINConsulta_1.00=" + GTIN_SVRS],
                         "Consulta GTIN: todas as UFs consultam o cadastro centralizado no SVRS.")
    nfse = redirecionado("NFSe", "SVAN",
                         ["NFSeRecepcao_%s" % v for v in ("1.00",)] +
                         [s + "_1.00" for s in ("NFSeConsSit", "NFSeConsLote", "NFSeConsNFSeRps", "NFSeConsNFSe",
                                                "NFSeCancNFSe", "NFSeGerar", "NFSeRecSinc", "NFSeSubNFSe")],
                         "NFS-e: os endereços são de cada provedor municipal.")
    destino = os.path.join(AQUI, "..", "RUDaDFeServicosDados.cpp")
    with open(destino, "w", encoding="utf-8") as f:
        f.write("// Gerado por fiscal/dfe/servicos/gerar_servicos.py a partir de fiscal/dfe/servicos/fontes/;\n"
                "// não edite à mão.\n#include \"fiscal/dfe/RUDaDFeServicosDados.h\"\n\nnamespace fiscal {\n\n")
        f.write(literal("kRUDaNFeServicos", nfe()))
        f.write(literal("kRUDaMDFeServicos", mdfe()))
        f.write(literal("kRUDaGTINServicos", gtin))
        f.write(literal("kRUDaNFSeServicos", nfse))
        f.write("\n}  // namespace fiscal\n")


if __name__ == "__main__":
    main()
