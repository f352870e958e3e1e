#!/usr/bin/env python3
"""Writes ../pnfsItensServicoDados.h, the descriptions of the service list items that
CodigoToDesc gives, from the national list of services in
ANEXO_I-SEFIN_ADN-DPS_NFSe-SNNFSe.xlsx (sheet "MUN.INCID_INFO.SERV.", see README.md) and
the rows below. Run it again after replacing the file."""
import html
import os
import re
import unicodedata
import zipfile

AQUI = os.path.dirname(os.path.abspath(__file__))
FONTE = os.path.join(AQUI, "ANEXO_I-SEFIN_ADN-DPS_NFSe-SNNFSe.xlsx")
DESTINO = os.path.join(AQUI, "..", "pnfsItensServicoDados.h")
PLANILHA = "MUN.INCID_INFO.SERV."


def faixa(a, b):
    return list(range(a, b + 1))


# The items of the list, as group * 100 + item.
CHAVES = (faixa(101, 109) + [201] + faixa(301, 305) + faixa(401, 423) + faixa(501, 509) + faixa(601, 606)
          + faixa(701, 722) + [801, 802] + faixa(901, 903) + faixa(1001, 1010) + faixa(1101, 1104)
          + faixa(1201, 1217) + faixa(1301, 1305) + faixa(1401, 1414) + faixa(1501, 1518) + [1520, 1601, 1602]
          + faixa(1701, 1725) + [1801, 1901] + faixa(2001, 2003) + [2101, 2201, 2301, 2401] + faixa(2501, 2505)
          + [2601, 2701, 2798, 2801, 2901, 3001, 3101, 3201, 3301, 3401, 3501, 3601, 3701, 3801, 3901, 4001,
             4030, 6491])
VETADOS = {301, 714, 715, 1301, 1707}
# Rows the older list writes in its own way; the last four keys are outside the law's
# numbering and keep their diacritics.
PROPRIOS = {
    101: "Analise e desenvolvimento de sistemas.",
    102: "Programacao.",
    105: "Licenciamento ou cessao de direito de uso de programas de computacao.",
    303: "Exploracao de saloes de festas, centro de convencoes, escritorios virtuais, stands,quadras esportivas, "
         "estadios, ginasios, auditorios, casas de espetaculos, parques de diversoes, canchas e congeneres, para "
         "realizacao de eventos ou negocios de qualquer natureza.",
    401: "Medicina e biomedicina.",
    701: "Engenharia, agronomia, agrimensura, arquitetura, geologia, urbanismo, paisagismo e congeneres.",
    901: "Hospedagem de qualquer natureza em hoteis, apartservice condominiais, flat , apart-hoteis, hoteis "
         "residencia, residence-service , suite service , hotelaria maritima, moteis, pensoes e congeneres; "
         "ocupacao por temporada com fornecimento de servico (o valor da alimentacao e gorjeta, quando incluido no "
         "preco da diaria, fica sujeito ao Imposto Sobre Servicos).",
    1102: "Vigilancia, seguranca ou monitoramento de bens, pessoas e semoventes",
    1705: "Fornecimento de mao-de-obra, mesmo em carater temporario, inclusive de empregados ou trabalhadores, "
          "avulsos ou temporarios, contratados pelo prestador de servico.",
    4001: "Obras de arte sob encomenda.",
    1520: "Engenharia, agronomia, arquitetura, urbanismo e congêneres.",
    2798: "Licenciamento ou cessão de direito de uso de programas de computação, inclusive distribuição.",
    4030: "Medicina e biomedicina",
    6491: "Fornecimento de mão-de-obra, mesmo em caráter temporário, inclusive de empregados ou trabalhadores, "
          "avulsos ou temporários, contratados pelo prestador de serviço.",
}


def le_planilha():
    """The national list: code of six digits (item and subdivision) -> description."""
    with zipfile.ZipFile(FONTE) as z:
        textos = []
        for si in re.findall(r"<si>(.*?)</si>", z.read("xl/sharedStrings.xml").decode("utf-8"), re.S):
            textos.append(html.unescape("".join(re.findall(r"<t[^>]*>(.*?)</t>", si, re.S))))
        livro = z.read("xl/workbook.xml").decode("utf-8")
        rid = re.search(r'<sheet name="' + re.escape(PLANILHA) + r'"[^>]*r:id="([^"]+)"', livro).group(1)
        rels = z.read("xl/_rels/workbook.xml.rels").decode("utf-8")
        alvo = re.search(r'<Relationship [^>]*Id="' + rid + r'"[^>]*Target="([^"]+)"', rels)
        if not alvo:
            alvo = re.search(r'<Relationship [^>]*Target="([^"]+)"[^>]*Id="' + rid + '"', rels)
        folha = z.read("xl/" + alvo.group(1).lstrip("/").removeprefix("xl/")).decode("utf-8")
    itens = {}
    for linha in re.findall(r"<row [^>]*>(.*?)</row>", folha, re.S):
        valores = {}
        for col, atributos, dentro in re.findall(r'<c r="([A-Z]+)\d+"([^>]*?)(?:/>|>(.*?)</c>)', linha, re.S):
            v = re.search(r"<v>(.*?)</v>", dentro or "")
            if v:
                valores[col] = textos[int(v.group(1))] if 't="s"' in atributos else v.group(1)
        codigo = valores.get("A", "")
        if codigo.isdigit() and len(codigo) in (5, 6):
            itens[int(codigo)] = " ".join(valores.get("B", "").split())
    return itens


def sem_acentos(s):
    s = s.replace("º", "o").replace("ª", "a")
    return "".join(c for c in unicodedata.normalize("NFD", s) if not unicodedata.combining(c))


def texto_c(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    nacional = le_planilha()
    desdobros = {}
    for codigo, texto in nacional.items():
        desdobros.setdefault(codigo // 100, []).append(texto)
    linhas, sem_fonte = [], []
    for chave in CHAVES:
        if chave in VETADOS:
            texto = "(VETADO)"
        elif chave in PROPRIOS:
            texto = PROPRIOS[chave]
        elif len(desdobros.get(chave, [])) == 1:
            # An item the national list does not subdivide carries the law's text.
            texto = sem_acentos(desdobros[chave][0])
            if not texto.endswith("."):
                texto += "."
        else:
            sem_fonte.append(chave)
            continue
        linhas.append((chave, texto))
    with open(DESTINO, "w", encoding="utf-8", newline="\n") as f:
        f.write("#pragma once\n")
        f.write("// Generated by nfse/legado/servicos/gerar_itens_servico.py: do not edit by hand. The\n")
        f.write("// descriptions of the service list items by key (group * 100 + item), ascending.\n")
        f.write("// Only pnfsItensServico.cpp includes it.\n")
        f.write("//\n")
        f.write("// Items the national list subdivides, whose own text it therefore does not give, and\n")
        f.write("// which have no row yet:\n")
        for i in range(0, len(sem_fonte), 12):
            f.write("//   " + ", ".join(str(c) for c in sem_fonte[i:i + 12]) + "\n")
        f.write("\nnamespace nfse::legado::itens {\n\n")
        f.write("struct Item {\n  int chave;\n  const char* descricao;\n};\n\n")
        f.write(f"inline constexpr Item kItens[{len(linhas)}] = {{\n")
        for chave, texto in linhas:
            f.write(f"    {{{chave}, {texto_c(texto)}}},\n")
        f.write("};\n\n}  // namespace nfse::legado::itens\n")
    print(f"{len(linhas)} itens, {len(sem_fonte)} sem fonte")


if __name__ == "__main__":
    main()
