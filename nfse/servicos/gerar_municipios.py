#!/usr/bin/env python3
"""Writes ../RUDaNFSeXServicosDados.cpp, the built-in municipality table
"RUDaNFSeXServicos", from the tables in fontes/ (see README.md). Run it again after
replacing them."""
import csv
import json
import os
import unicodedata
import xml.etree.ElementTree as ET

AQUI = os.path.dirname(os.path.abspath(__file__))
FONTES = os.path.join(AQUI, "fontes")

# Layout names of the municipality-to-layout table mapped to this system's provider names.
# Layouts without an unambiguous provider here are left out (their municipalities keep an
# empty provider): see README.md.
LAYOUTS = {
    "ABACO": "Abaco", "ABASE": "ABase", "ADM_SISTEMAS": "Adm", "AGILI": "Agili", "AVMB_ASTEN": "Asten",
    "BAUHAUS": "Bauhaus", "BETHA": "Betha", "BHISS": "BHISS", "CARIOCA": "ISSRio", "CENTI": "Centi",
    "CONAM": "Conam", "COPLAN": "Coplan", "DBSELLER": "DBSeller", "DESENVOLVECIDADE": "Desenvolve",
    "DIGIFRED": "Digifred", "E_RECEITA": "eReceita", "EGOVERNE": "ISSCuritiba",
    "EGOVERNEISS": "eGoverneISS", "EL": "EL", "ELOTECH": "EloTech", "EQUIPLANO": "Equiplano",
    "FINTEL": "fintelISS", "FIORILLI": "Fiorilli", "FISCO": "Fisco", "GIAP": "Giap", "GINFES": "Ginfes",
    "GISSONLINE": "Giss", "IPM": "IPM", "ISSNET": "ISSNet", "ISSONLINE_ASSESSORPUBLICO": "AssessorPublico",
    "LIBRE": "Libre", "MEGASOFT": "MegaSoft", "METROPOLIS": "MetropolisWeb",
    "MODERNIZACAO_PUBLICA": "ModernizacaoPublica", "NATALENSE": "ISSNatal",
    "NOTAINTELIGENTE": "NotaInteligente", "PAULISTANA": "ISSSaoPaulo", "PRIMAX": "PriMax",
    "PRODATA": "Prodata", "PRONIN": "Pronim", "PROPRIOBARUERISP": "ISSBarueri", "PUBLICA": "Publica",
    "PUBLIC_SOFT": "PublicSoft", "RLZ_INFORMATICA": "RLZ", "SALVADOR_BA": "ISSSalvador", "SH3": "SH3",
    "SIGCORP_SIGISS": "SigCorp", "SIGISSWEB": "SigISSWeb", "SIMPLE": "Simple", "SIMPLISS": "SimplISS",
    "SMARAPD": "SmarAPD", "SOFTPLAN": "SoftPlan", "SYSTEMPRO": "SystemPro", "TECNOSISTEMAS": "Tecnos",
    "THEMA": "Thema", "TINUS": "Tinus", "TIPLAN": "Tiplan", "TRIBUTUS": "Tributus",
    "VITORIA_ES": "ISSVitoria", "WEBFISCO": "WebFisco", "WEBFISCO_TECNOLOGIA": "WebFisco",
    "WEBISS": "WebISS",
}

# Per-provider tables: file, provider, version text to write (None: the file's own when it
# is a layout version), and whether its addresses go to the cities.
TABELAS = [
    ("marcusyoda-sped-nfse-betha-urls_webservices.json", "Betha"),
    ("nfephp-org-sped-nfse-ginfes-urls_webservices.json", "Ginfes"),
    ("michelfarias-sped-nfse-equiplano-urls_webservices.json", "Equiplano"),
    ("michelfarias-sped-nfse-fiorilli-urls_webservices.json", "Fiorilli"),
    ("Rainzart-sped-nfse-issnet-urls_webservices.json", "ISSNet"),
    ("allgood-sped-nfse-publica-urls_webservices.json", "Publica"),
    ("LeonardoTeixeira-sped-nfse-tinus-urls_webservices.json", "Tinus"),
    ("ctodobom-sped-nfse-egoverne-urls_webservices.json", "ISSCuritiba"),
    ("joserrodrigues-sped-nfse-giss-urls_webservices.json", "Giss"),
    ("jsellos-sped-nfse-sigcorp-municipios_sigcorp.json", "SigISS"),
    ("michelfarias-sped-nfse-bhiss-urls_webservices.json", "BHISS"),
    ("michelfarias-sped-nfse-natal-urls_webservices.json", "ISSNatal"),
    ("rcarpi-sped-nfse-prodam-urls_webservices.json", "ISSSaoPaulo"),
    ("repasse-sped-nfse-ipm-municipios_ipm.json", "IPM"),
    ("fexdelux-sped-nfse-etransparencia-municipios_conam.json", "Conam"),
]
VERSOES = {"1.00", "1.01", "1.02", "1.03", "2.00", "2.01", "2.02", "2.03", "2.04"}
# Layout versions written as one digit by the GISS table ("4": ABRASF 2.04).
VERSAO_GISS = {"4": "2.04"}

# Rules of single municipalities that no source table carries, as flags of their Params.
# 3504503: its generation and cancellation requests go unsigned.
REGRAS = {
    "3504503": ["NaoAssinarGerarCancelar"],
}

# Single municipalities whose provider the component assigns itself and no source table
# carries (their addresses are in no public source).
ATRIBUICOES = {
    "3509502": "ISSDSF", "5002704": "ISSDSF", "2211001": "ISSDSF", "3170206": "ISSDSF",
    "3303500": "ISSDSF", "2111300": "ISSDSF", "1501402": "Siat", "3526803": "ISSLencois",
    "3551504": "PriMax", "3512803": "eISS", "3508108": "Facundo", "3556354": "Prescon",
    "3556701": "Prescon",
    "3527603": "WebFisco", "3306008": "FGMaiss",
    "3506904": "GeisWeb", "3509205": "GeisWeb", "3509601": "GeisWeb", "3523503": "GeisWeb", "3554508": "GeisWeb",
    "3104007": "Governa", "3130309": "Governa", "3148004": "Governa", "3134400": "Governa", "5221858": "Governa",
}

# The Params of single cities that no source table carries: the alias that names a city's
# own end point (AliasCidade), the file and print versions of its layout.
PARAMS = {
    "3506904": "AliasCidade:bofete", "3509205": "AliasCidade:cajamar", "3509601": "AliasCidade:campolimpopaulista",
    "3523503": "AliasCidade:itatinga", "3554508": "AliasCidade:tiete",
    "3104007": "VersaoArquivo:4|VersaoImpressao:5", "3130309": "VersaoArquivo:4|VersaoImpressao:5",
    "3148004": "VersaoArquivo:4|VersaoImpressao:5", "3134400": "VersaoArquivo:1|VersaoImpressao:3",
    "5221858": "VersaoArquivo:1|VersaoImpressao:3",
}

# The layout version of single cities that no source table carries.
VERSOES_CIDADE = {"3130309": "1.01", "3134400": "1.01", "5221858": "1.01"}

# Cities whose own service runs on a provider's layout: the source tables name the layout,
# the component the city's own provider (Fortaleza's service on the Ginfes schemas).
SERVICOS_PROPRIOS = {
    "2304400": ("Ginfes", "ISSFortaleza"),
}

SEM_ENDERECO = "; no public source gives this municipality's address: set ProRecepcionar and HomRecepcionar"

NACIONAL = {
    "ProRecepcionar": "https://sefin.nfse.gov.br/SefinNacional",
    "HomRecepcionar": "https://sefin.producaorestrita.nfse.gov.br/SefinNacional",
}


def sem_acentos(s):
    return "".join(c for c in unicodedata.normalize("NFD", s) if unicodedata.category(c) != "Mn")


def main():
    cidades = {}
    with open(os.path.join(FONTES, "ibge-municipios.csv"), encoding="utf-8") as f:
        for r in csv.DictReader(f):
            cidades[r["codigo_ibge"]] = {"Nome": sem_acentos(r["nome"]), "UF": r["uf"], "Provedor": ""}
    origem = {}
    raiz = ET.parse(os.path.join(FONTES, "uninfe-NFse-Webservice.xml")).getroot()
    for e in raiz.iter("Estado"):
        codigo = e.get("ID", "")
        if codigo not in cidades:  # pseudo-codes of provider-wide settings
            continue
        prov = LAYOUTS.get(e.get("Padrao", ""))
        if prov:
            cidades[codigo]["Provedor"] = prov
            origem[codigo] = "layout"
    secoes_prov = {"PadraoNacional": dict(NACIONAL)}
    for arquivo, prov in TABELAS:
        dados = json.load(open(os.path.join(FONTES, arquivo), encoding="utf-8"))
        homs = set()
        for codigo, d in dados.items():
            if codigo not in cidades:  # the provider's test entry
                continue
            c = cidades[codigo]
            if origem.get(codigo, "layout") != "layout" and c["Provedor"] != prov:
                # An earlier table named another provider: its version and addresses are not
                # this provider's.
                for k in [k for k in c if k not in ("Nome", "UF")]:
                    del c[k]
            c["Provedor"] = prov
            origem[codigo] = arquivo
            v = str(d.get("version", d.get("versao", ""))).strip()
            v = VERSAO_GISS.get(v, v) if prov == "Giss" else v
            # SigISS's cities take no version another provider's table gave them.
            if prov == "SigISS":
                c.pop("Versao", None)
            if v in VERSOES and v != "1.00":
                c["Versao"] = v
            pro = d.get("producao", d.get("assincrono_producao", ""))
            hom = d.get("homologacao", d.get("assincrono_homologacao", ""))
            if pro:
                c["ProRecepcionar"] = pro
            if hom:
                c["HomRecepcionar"] = hom
                homs.add(hom)
            for chave, alvo in (("msgns", "XMLNameSpace"), ("soapns", "NameSpace")):
                if d.get(chave):
                    c["Pro" + alvo] = d[chave]
                    c["Hom" + alvo] = d[chave]
            if d.get("producao_soapns"):
                c["ProNameSpace"] = d["producao_soapns"]
            if d.get("homologacao_soapns"):
                c["HomNameSpace"] = d["homologacao_soapns"]
            # Its cities' addresses are SigISS's own RPC service (".../ws/sigiss_ws.php"), whose
            # SOAP action is its namespace.
            if prov == "SigISS":
                c["ProSoapAction"] = c["HomSoapAction"] = "urn:sigiss_ws"
            if prov == "IPM" and d.get("tom"):
                c["Params"] = "CodigoCidade:" + d["tom"]
            if prov == "Equiplano" and d.get("entidade"):
                c["Params"] = "CodigoCidade:" + d["entidade"]
            if prov == "Conam" and d.get("uri"):
                c["Params"] = "AliasCidade:" + d["uri"]
        if len(homs) == 1:  # one test address for every city of the provider
            secoes_prov.setdefault(prov, {})["HomRecepcionar"] = homs.pop()
    for codigo, (layout, prov) in SERVICOS_PROPRIOS.items():
        c = cidades[codigo]
        if c["Provedor"] != layout:
            raise SystemExit("%s: the source tables give %s, not the layout %s of its own service" % (codigo, c["Provedor"], layout))
        c["Provedor"] = prov
    for codigo, prov in ATRIBUICOES.items():
        c = cidades[codigo]
        if c["Provedor"] and c["Provedor"] != prov:
            raise SystemExit("%s: a source table gives %s, the assignment %s" % (codigo, c["Provedor"], prov))
        c["Provedor"] = prov
        origem.setdefault(codigo, "atribuicao")
    for codigo, params in PARAMS.items():
        cidades[codigo]["Params"] = params
    for codigo, versao in VERSOES_CIDADE.items():
        cidades[codigo]["Versao"] = versao
    for codigo, flags in REGRAS.items():
        c = cidades[codigo]
        c["Params"] = "|".join(([c["Params"]] if c.get("Params") else []) + [f + ":" for f in flags])

    linhas = [
        "; Municipality table of the service-invoice component: one section per IBGE code",
        "; (Nome, UF, Provedor, optional Versao, addresses, namespaces and Params) and one",
        "; section per provider with what its cities share. Params: Key:value|Flag:|Key:v1,v2",
        "; Generated by nfse/servicos/gerar_municipios.py; addresses may be stale: a file",
        "; RUDaNFSeXServicos.ini in the program's folder replaces this table.",
    ]
    ordem = ["Nome", "UF", "Provedor", "Versao", "ProRecepcionar", "HomRecepcionar", "ProNameSpace",
             "HomNameSpace", "ProXMLNameSpace", "HomXMLNameSpace", "ProSoapAction", "HomSoapAction", "Params"]
    enderecos = {}  # provider: [rows with an address, rows without]
    for codigo in sorted(cidades):
        c = cidades[codigo]
        linhas.append("[%s]" % codigo)
        for k in ordem:
            if k in c:
                linhas.append("%s=%s" % (k, c[k]))
        if c["Provedor"]:
            tem = bool(c.get("ProRecepcionar") or secoes_prov.get(c["Provedor"], {}).get("ProRecepcionar"))
            enderecos.setdefault(c["Provedor"], [0, 0])[0 if tem else 1] += 1
            if not tem:
                linhas.append(SEM_ENDERECO)
    for prov in sorted(secoes_prov):
        linhas.append("[%s]" % prov)
        for k, v in sorted(secoes_prov[prov].items()):
            linhas.append("%s=%s" % (k, v))
    texto = "\n".join(linhas) + "\n"

    pedacos = [texto[i:i + 12000] for i in range(0, len(texto), 12000)]
    saida = ["// Generated by nfse/servicos/gerar_municipios.py from nfse/servicos/fontes/: do not edit.",
             '#include "nfse/RUDaNFSeXServicosDados.h"', "", "namespace nfse {", "",
             "const char* const kRUDaNFSeXServicos[] = {"]
    for p in pedacos:
        saida.append('    R"NFSE(%s)NFSE",' % p)
    saida += ["    nullptr};", "", "}  // namespace nfse", ""]
    with open(os.path.join(AQUI, "..", "RUDaNFSeXServicosDados.cpp"), "w", encoding="utf-8") as f:
        f.write("\n".join(saida))
    print("provedor com-endereco sem-endereco")
    for prov in sorted(enderecos, key=str.lower):
        print(prov, *enderecos[prov])
    com = sum(1 for c in cidades.values() if c["Provedor"])
    print("cidades", len(cidades), "com provedor", com, "provedores", len({c["Provedor"] for c in cidades.values()} - {""}),
          "por layout", sum(1 for v in origem.values() if v == "layout"), "secoes de provedor", len(secoes_prov))


if __name__ == "__main__":
    main()
