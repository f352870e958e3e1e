// The item groups of the NF-e writer: det, prod with its specific groups, the fuel
// group and the item tax header.
#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/fscNFeW.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorDocumento.h"

namespace fiscal {

// Turns the items held in NFe.Det into XML, one det group per item, with the order of the calls on
// Gerador giving the order of the elements. GerarGrupoDet hands the item's index on, and the
// methods that receive it look up their own part of NFe.Det[i]; the fuel and import sub-groups get
// a reference to their data instead. versao() decides which fields and groups exist and how some
// of them are named or sized. Checks on content follow the writing of the field and report through
// Gerador.wAlerta. GerarGrupoProd also changes the item it reads, so the document is not pure
// input.
void TNFeW::GerarGrupoDet() {
  for (std::size_t i = 0; i < NFe.Det.Count(); ++i) {
    const TDetCollectionItem& d = NFe.Det[i];
    // The attribute comes from Prod.nItem, not from the loop index, so the items must be numbered
    // before writing: an item at i = 0 whose nItem is 3 goes out as nItem="3".
    Gerador.wGrupo("det nItem=\"" + std::to_string(d.Prod.nItem) + "\"", "H01");
    GerarGrupoProd(i);
    GerarGrupoImposto(i);
    // A default-constructed Decimal serves as zero, so the group is left out for pDevol of zero or
    // less.
    if (d.pDevol > rtl::Decimal()) GerarGrupoImpostoDevol(i);
    // The calls above opened groups under their own ids; the level is put back to H01 because
    // infAdProd belongs directly to det.
    Gerador.IDNivel = "H01";
    campo(tcStr, "V01", "infAdProd", 1, 500, 0, d.infAdProd, "Informações adicionais do Produto");
    GerarGrupoObsItem(i);
    Gerador.wGrupo("/det");
  }
  // Runs after the loop, so the items have been written by the time the count is compared with
  // 990; nothing here shortens the list.
  limite(NFe.Det.Count(), 990, "H02", "nItem", "Numero do item");
}

// Writes the fields and sub-groups of prod in one fixed sequence, so a new field must be inserted
// at its place in the layout and not at the end. The reference is non-const because the barcode
// defaults are stored in the item. The index must be valid; it is not checked here.
void TNFeW::GerarGrupoProd(std::size_t i) {
  TProd& p = NFe.Det[i].Prod;
  const double v = versao();
  // From 4.00 a barcode that is empty or blank becomes the literal "SEM GTIN", in the document
  // itself, so later readers of NFe see it too. This has to happen before the fields are written
  // and before the gtin check, which recognises exactly that literal.
  if (v >= 4.00) {
    if (Trim(p.cEAN).empty()) p.cEAN = "SEM GTIN";
    if (Trim(p.cEANTrib).empty()) p.cEANTrib = "SEM GTIN";
  }
  // Checks a barcode's content after its field has been written. An empty code and "SEM GTIN" are
  // legitimate ways to say there is none and are skipped; otherwise ValidarGTIN's non-empty result
  // is the message of the alert.
  auto gtin = [&](const std::string& codigo, const char* id, const char* tag, const char* desc) {
    if (codigo.empty() || codigo == "SEM GTIN") return;
    const std::string erro = ValidarGTIN(codigo);
    if (!erro.empty()) Gerador.wAlerta(id, tag, desc, erro);
  };

  Gerador.wGrupo("prod", "I01");
  campo(tcStr, "I02", "cProd", 1, 60, 1, p.cProd, "Código do produto ou serviço");
  campo(tcStr, "I03", "cEAN", 0, 14, 1, p.cEAN, "Código de Barra do Item");
  gtin(p.cEAN, "I03", "cEAN", "Código de Barra do Item");
  // The own or third-party barcodes came with layout 4.00.
  if (v >= 4.00)
    campo(tcStr, "I03a", "cBarra", 3, 30, 0, p.cBarra, "Código de Barras próprio ou de terceiros");
  // In the test environment a consumer note (model 65) must carry a fixed text as the description
  // of its first item. Items with another nItem keep their own xProd, and so does a model 55 note.
  const bool homologacaoNFCe =
      p.nItem == 1 && NFe.Ide.tpAmb == taHomologacao && NFe.Ide.modelo == 65;
  campo(tcStr, "I04", "xProd", 1, 120, 1,
        homologacaoNFCe
            ? std::string("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
            : p.xProd,
        "Descrição do Produto ou Serviço");
  // NCM is mandatory from 2.00 and optional before.
  campo(tcStr, "I05", "NCM", 2, 8, v >= 2.00 ? 1 : 0, p.NCM, "Código NCM");
  // Only the digits count, and there must be 2 or 8 of them: "00" and "84713012" pass, while
  // "847130" with six digits raises the alert, as does a code without digits.
  const std::size_t ncm = SomenteNumeros(p.NCM).size();
  if (ncm != 2 && ncm != 8) Gerador.wAlerta("I05", "NCM", "Código NCM", "Conteúdo inválido");
  GerarCampoNVE(i);
  // Reduced to digits once, so that a CEST typed with dots, such as 28.038.00, becomes the seven
  // characters 2803800 that both branches expect.
  const std::string cest = SomenteNumeros(p.CEST);
  // The same element has a different id on each side of 4.00. Before it, CEST stands alone as an
  // optional field.
  if (v < 4.00) {
    campo(tcStr, "I05w", "CEST", 7, 7, 0, cest, "Código Identificador da Substitução Tributária");
  } else {
    // The scale indicator and the manufacturer's CNPJ qualify the CEST, so without CEST digits
    // neither is written, even if filled in. cBenef lies outside this block because it does not
    // depend on the CEST.
    if (!cest.empty()) {
      campo(tcStr, "I05c", "CEST", 7, 7, 1, cest, "Código Identificador da Substitução Tributária");
      // ieNenhum means nothing was chosen and is passed as an empty string to the optional field
      // instead of being converted.
      campo(tcStr, "I05d", "indEscala", 1, 1, 0,
            p.indEscala == ieNenhum ? std::string() : IndEscalaToStr(p.indEscala),
            "Indicador de Escala de Produção");
      campo(tcStr, "I05e", "CNPJFab", 14, 14, 0, p.CNPJFab, "CNPJ do Fabricante da Mercadoria");
    }
    campo(tcStr, "I05f", "cBenef", 8, 10, 0, p.cBenef,
          "Código de Benefício Fiscal na UF aplicado ao item");
  }
  campo(tcStr, "I06", "EXTIPI", 2, 3, 0, p.EXTIPI, "EX_TIPI");
  campo(tcEsp, "I08", "CFOP", 4, 4, 1, SomenteNumeros(p.CFOP), "CFOP");
  campo(tcStr, "I09", "uCom", 1, 6, 1, p.uCom, "Unidade Comercial");
  dec(tcDe4, "I10", "qCom", 0, 15, 1, p.qCom, "Quantidade Comercial");
  // The numeric type of the unit price changes at 2.00, and vUnTrib below follows the same rule;
  // keep the two in step.
  dec(v >= 2.00 ? tcDe10 : tcDe4, "I10a", "vUnCom", 0, 21, 1, p.vUnCom,
        "Valor Unitário de Comercialização");
  dec(tcDe2, "I11", "vProd", 0, 15, 1, p.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  campo(tcStr, "I12", "cEANTrib", 0, 14, 1, p.cEANTrib, "Código de Barra do Item Tributação");
  gtin(p.cEANTrib, "I12", "cEANTrib", "Código de Barra do Item Tributação");
  if (v >= 4.00)
    campo(tcStr, "I12a", "cBarraTrib", 3, 30, 0, p.cBarraTrib,
          "Código de Barras próprio ou de terceiros (Tributação)");
  campo(tcStr, "I13", "uTrib", 1, 6, 1, p.uTrib, "Unidade Tributável");
  dec(tcDe4, "I14", "qTrib", 0, 15, 1, p.qTrib, "Quantidade Tributável");
  dec(v >= 2.00 ? tcDe10 : tcDe4, "I14a", "vUnTrib", 0, 21, 1, p.vUnTrib,
        "Valor unitário de Tributação");
  dec(tcDe2, "I15", "vFrete", 0, 15, 0, p.vFrete, "Valor Total do Frete");
  dec(tcDe2, "I16", "vSeg", 0, 15, 0, p.vSeg, "Valor Total do Seguro");
  dec(tcDe2, "I17", "vDesc", 0, 15, 0, p.vDesc, "Valor do desconto");
  dec(tcDe2, "I17a", "vOutro", 0, 15, 0, p.vOutro, "Outras Despesas Acessórias");
  if (v >= 2.00)
    campo(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToStr(p.IndTot),
          "Indicador de soma no total da NFe");
  // These two groups sit between indTot and xPed in the layout. Each loops over its own list, so
  // an item without import or export data adds nothing here.
  GerarGrupoDI(i);
  GerarGrupoDetExport(i);
  campo(tcStr, "I30", "xPed", 1, 15, 0, p.xPed, "Pedido");
  campo(tcStr, "I31", "nItemPed", 1, 6, 0, SomenteNumeros(p.nItemPed),
        "Item do Pedido de Compra da DI – adição");
  campo(tcStr, "I70", "nFCI", 36, 36, 0, p.nFCI, "Número de Controle da FCI");
  // From 4.00 lot data has its own group. In older layouts GerarGrupoMed writes the lot fields
  // inside med, so the two methods together decide where a lot appears.
  if (v >= 4.00) GerarGrupoRastro(i);
  // The four specific groups are called for every item, and each decides for itself whether it has
  // data: the vehicle by its chassis, the fuel by its ANP code, medicines and weapons by their
  // lists.
  GerarGrupoVeicProd(i);
  GerarGrupoMed(i);
  GerarGrupoArma(i);
  GerarGrupoComb(i);
  campo(tcStr, "L109", "nRECOPI", 20, 20, 0, p.nRECOPI, "Número do RECOPI");
  // The number is optional, so its validity is tested only when something other than blanks was
  // given.
  if (!Trim(p.nRECOPI).empty() && !NumeroRECOPIValido(p.nRECOPI))
    Gerador.wAlerta("L109", "nRECOPI", "Número do RECOPI", "Conteúdo inválido");
  Gerador.wGrupo("/prod");
}

// NVE is a repeated plain field with no group around it, so each code becomes one more NVE element
// directly under prod. The format check runs per code and the limit of 8 applies to the item as a
// whole.
void TNFeW::GerarCampoNVE(std::size_t i) {
  const auto& lista = NFe.Det[i].Prod.NVE;
  for (const auto& n : lista) {
    campo(tcStr, "I05a", "NVE", 6, 6, 0, n.NVE, "Nomenclatura de Valor Aduaneiro e Estatística");
    if (!NVEValido(n.NVE))
      Gerador.wAlerta("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística",
                      "Conteúdo inválido");
  }
  limite(lista.Count(), 8, "I05a", "NVE", "Numero do item");
}

// Writes one DI group per import declaration of the item, with its additions nested inside.
// Layouts before 3.00 go straight from the clearance date to the exporter code, because the
// transport and intermediary fields between them do not exist there.
void TNFeW::GerarGrupoDI(std::size_t i) {
  const auto& lista = NFe.Det[i].Prod.DI;
  const double v = versao();
  for (const auto& di : lista) {
    Gerador.wGrupo("DI", "I18");
    campo(tcStr, "I19", "nDI", 1, 15, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
    campo(tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
    campo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
    campo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb,
          "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
    if (!SiglaUFValida(di.UFDesemb))
      Gerador.wAlerta("I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro",
                      "Conteúdo inválido");
    campo(tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
    if (v >= 3.00) {
      campo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToStr(di.tpViaTransp),
            "Via de Transporte Internacional");
      // The freight surcharge applies to sea transport, so vAFRMM is mandatory for tvMaritima and
      // optional for the other routes.
      dec(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
          "Valor da AFRMM");
      campo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToStr(di.tpIntermedio),
            "Forma de Importação");
      campo(tcStr, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
      campo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
      // Unlike UFDesemb, this state is optional, so an empty one must not raise the alert.
      if (!di.UFTerceiro.empty() && !SiglaUFValida(di.UFTerceiro))
        Gerador.wAlerta("I23e", "UFTerceiro", "Sigla da UF", "Conteúdo inválido");
    }
    campo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
    GerarGrupoAdi(di);
    Gerador.wGrupo("/DI");
  }
  limite(lista.Count(), 100, "I18", "DI", "Numero do item");
}

// Receives the declaration itself and not an item index, because additions belong to one DI and an
// item may have several. The limit of 999 therefore counts per declaration.
void TNFeW::GerarGrupoAdi(const TDICollectionItem& di) {
  for (const auto& a : di.adi) {
    Gerador.wGrupo("adi", "I25");
    campo(tcInt, "I26", "nAdicao", 1, 3, 0, std::int64_t{a.nAdicao}, "Numero da Adição");
    campo(tcInt, "I27", "nSeqAdic", 1, 5, 1, std::int64_t{a.nSeqAdi},
          "Numero seqüencial do item dentro da adição");
    campo(tcStr, "I28", "cFabricante", 1, 60, 1, a.cFabricante, "Fabricante");
    dec(tcDe2, "I29", "vDescDI", 0, 15, 0, a.vDescDI, "Valor do desconto do item da DI – adição");
    campo(tcStr, "I29a", "nDraw", 1, 20, 0, a.nDraw, "Número do Drawback");
    // The drawback number is optional here as it is in detExport: blanks are accepted, anything
    // else must pass the format check.
    if (!Trim(a.nDraw).empty() && !NumeroDrawbackValido(a.nDraw))
      Gerador.wAlerta("I29a", "nDraw", "Número do Drawback", "Conteúdo inválido");
    Gerador.wGrupo("/adi");
  }
  limite(di.adi.Count(), 999, "I25", "adi", "Numero do item");
}

// Each entry may carry a drawback number, an indirect export block, or both. An entry with neither
// still produces its detExport group.
void TNFeW::GerarGrupoDetExport(std::size_t i) {
  const auto& lista = NFe.Det[i].Prod.detExport;
  for (const auto& e : lista) {
    Gerador.wGrupo("detExport", "I50");
    campo(tcStr, "I51", "nDraw", 1, 20, 0, e.nDraw, "Número do Drawback");
    if (!Trim(e.nDraw).empty() && !NumeroDrawbackValido(e.nDraw))
      Gerador.wAlerta("I51", "nDraw", "Número do Drawback", "Conteúdo inválido");
    // Either identifier opens exportInd, and then both are written and checked: an entry with only
    // nRE filled still goes through the access key check. A quantity alone does not open the
    // block.
    if (!e.nRE.empty() || !e.chNFe.empty()) {
      Gerador.wGrupo("exportInd", "I52");
      campo(tcStr, "I53", "nRE", 0, 12, 1, e.nRE, "Número do Registro de Exportação");
      if (!RegistroExportacaoValido(e.nRE))
        Gerador.wAlerta("I53", "nRE", "Número do Registro de Exportação", "Conteúdo inválido");
      campo(tcEsp, "I54", "chNFe", 44, 44, 1, SomenteNumeros(e.chNFe),
            "Chave de acesso das NF-e referenciadas");
      if (!ValidarChaveAcesso(e.chNFe))
        Gerador.wAlerta("I54", "chNFe", "Chave de acesso das NF-e referenciadas",
                        "Conteúdo inválido");
      dec(tcDe4, "I55", "qExport", 0, 15, 1, e.qExport, "Qtde Exportada");
      Gerador.wGrupo("/exportInd");
    }
    Gerador.wGrupo("/detExport");
  }
  limite(lista.Count(), 500, "I50", "detExport", "Numero do item");
}

// Writes the traceability lots, one group per lot. The caller restricts it to 4.00 and later; the
// method does not test the version itself, so a new caller has to.
void TNFeW::GerarGrupoRastro(std::size_t i) {
  const auto& lista = NFe.Det[i].Prod.rastro;
  for (const auto& r : lista) {
    Gerador.wGrupo("rastro", "I80");
    campo(tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
    dec(tcDe3, "I82", "qLote", 0, 11, 1, r.qLote, "Quantidade de produto no Lote do medicamento");
    campo(tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
    campo(tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
    campo(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
    Gerador.wGrupo("/rastro");
  }
  limite(lista.Count(), 500, "I80", "rastro", "Numero do item");
}

void TNFeW::GerarGrupoVeicProd(std::size_t i) {
  const TveicProd& vp = NFe.Det[i].Prod.veicProd;
  // The chassis doubles as the presence flag. Without it the whole vehicle group is skipped,
  // whatever the other fields hold.
  if (Trim(vp.chassi).empty()) return;
  const bool v2 = versao() >= 2.00;
  Gerador.wGrupo("veicProd", "J01");
  campo(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoToStr(vp.tpOP), "Tipo da operação");
  campo(tcStr, "J03", "chassi", 17, 17, 1, vp.chassi, "Número do chassi");
  campo(tcStr, "J04", "cCor", 1, 4, 1, vp.cCor, "Cor do Veículo");
  campo(tcStr, "J05", "xCor", 1, 40, 1, vp.xCor, "Descrição da Cor");
  campo(tcStr, "J06", "pot", 1, 4, 1, vp.pot, "Potência Motor");
  // One stored value serves two layouts: Cilin goes out as cilin with 1 to 4 characters from 2.00,
  // and as CM3 with exactly 4 before it. CMT below follows the same pattern, with CMKG fixed at 9
  // characters in the older layout.
  if (v2)
    campo(tcStr, "J07", "cilin", 1, 4, 1, vp.Cilin, "Cilindradas");
  else
    campo(tcStr, "J07", "CM3", 4, 4, 1, vp.Cilin, "Cilindradas");
  campo(tcStr, "J08", "pesoL", 0, 9, 1, vp.pesoL, "Peso Líquido (em kg)");
  campo(tcStr, "J09", "pesoB", 0, 9, 1, vp.pesoB, "Peso Bruto (em kg)");
  campo(tcStr, "J10", "nSerie", 0, 9, 1, vp.nSerie, "Número de série");
  campo(tcStr, "J11", "tpComb", 1, 2, 1, vp.tpComb, "Tipo de combustível");
  campo(tcStr, "J12", "nMotor", 0, 21, 1, vp.nMotor, "Número de Motor");
  if (v2)
    campo(tcStr, "J13", "CMT", 1, 9, 1, vp.CMT, "Capacidade Máxima de Tração");
  else
    campo(tcStr, "J13", "CMKG", 9, 9, 1, vp.CMT, "Capacidade Máxima de Tração");
  campo(tcStr, "J14", "dist", 0, 4, 1, vp.dist, "Distância entre os eixos");
  campo(tcInt, "J16", "anoMod", 0, 4, 1, std::int64_t{vp.anoMod}, "Ano do Modelo de Fabricação");
  campo(tcInt, "J17", "anoFab", 0, 4, 1, std::int64_t{vp.anoFab}, "Ano de Fabricação");
  campo(tcStr, "J18", "tpPint", 0, 1, 1, vp.tpPint, "Tipo de Pintura");
  campo(tcInt, "J19", "tpVeic", 0, 2, 1, std::int64_t{vp.tpVeic}, "Tipo de Veículo");
  campo(tcInt, "J20", "espVeic", 0, 1, 1, std::int64_t{vp.espVeic}, "Espécie de veículo");
  campo(tcStr, "J21", "VIN", 0, 1, 1, vp.VIN, "Condição do VIN");
  campo(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoToStr(vp.condVeic),
        "Condições do Veículo");
  campo(tcStr, "J23", "cMod", 0, 6, 1, vp.cMod, "Modelo do Veículo");
  // Colour code, seating and restriction exist only from 2.00, where they are mandatory.
  if (v2) {
    campo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, vp.cCorDENATRAN, "Código da Cor DENATRAN");
    campo(tcInt, "J25", "lota", 1, 3, 1, std::int64_t{vp.lota}, "Indicador de lotação");
    campo(tcInt, "J26", "tpRest", 1, 1, 1, std::int64_t{vp.tpRest}, "Restrição");
  }
  Gerador.wGrupo("/veicProd");
}

// The group has two shapes. From 4.00 it identifies the product by its ANVISA code and the lot
// moves to GerarGrupoRastro; before that it carries the lot, its quantity and its dates. The
// maximum consumer price closes both.
void TNFeW::GerarGrupoMed(std::size_t i) {
  const auto& lista = NFe.Det[i].Prod.med;
  const bool v4 = versao() >= 4.00;
  for (const auto& m : lista) {
    Gerador.wGrupo("med", "K01");
    if (v4) {
      campo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, m.cProdANVISA, "Código de Produto da ANVISA");
      // The length range starts at 6 only to let the word ISENTO through, so any other
      // six-character content is reported.
      if (m.cProdANVISA.size() == 6 && m.cProdANVISA != "ISENTO")
        Gerador.wAlerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
      campo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, m.xMotivoIsencao,
            "Código de Produto da ANVISA");
    } else {
      campo(tcStr, "K02", "nLote", 1, 20, 1, m.nLote, "Número do Lote do medicamento");
      dec(tcDe3, "K03", "qLote", 0, 11, 1, m.qLote,
          "Quantidade de produto no Lote do medicamento");
      campo(tcDat, "K04", "dFab", 10, 10, 1, m.dFab, "Data de fabricação");
      campo(tcDat, "K05", "dVal", 10, 10, 1, m.dVal, "Data de validade");
    }
    dec(tcDe2, "K06", "vPMC", 0, 15, 1, m.vPMC, "Preço Máximo ao Consumidor");
    Gerador.wGrupo("/med");
  }
  // With the lot moved out, one med per item is enough from 4.00; earlier layouts repeat the group
  // for each lot, up to 500.
  limite(lista.Count(), v4 ? 1 : 500, "K01", "med", "Numero do item");
}

void TNFeW::GerarGrupoArma(std::size_t i) {
  const auto& lista = NFe.Det[i].Prod.arma;
  for (const auto& a : lista) {
    Gerador.wGrupo("arma", "L01");
    campo(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToStr(a.tpArma),
          "Indicador do tipo de arma de fogo");
    campo(tcStr, "L03", "nSerie", 1, 15, 1, a.nSerie, "Número de série");
    campo(tcStr, "L04", "nCano", 1, 15, 1, a.nCano, "Numero de série do cano");
    campo(tcStr, "L05", "descr", 1, 256, 1, a.descr, "Descrição completa");
    Gerador.wGrupo("/arma");
  }
  limite(lista.Count(), 500, "L01", "arma", "Numero do item");
}

// Chooses between the service and the goods taxes, then adds PIS and COFINS, which apply to both.
// ICMS and ISSQN exclude each other within one item, which is why the choice is made here and not
// in the methods called.
void TNFeW::GerarGrupoImposto(std::size_t i) {
  const TImposto& imp = NFe.Det[i].Imposto;
  const double v = versao();
  Gerador.wGrupo("imposto", "M01");
  dec(tcDe2, "M02", "vTotTrib", 1, 15, 0, imp.vTotTrib, "Valor Aproximado Total de Tributos");
  // A filled tax situation marks the item as a service in every layout. Above 3.00 a service list
  // code is enough as well, so an item with cListServ and no cSitTrib takes the service branch in
  // 3.10 and the goods branch in 2.00.
  const bool servico = imp.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                       (v > 3.00 && !imp.ISSQN.cListServ.empty());
  if (servico) {
    // A service item may carry IPI from 3.00 on, and it comes before ISSQN; older layouts write
    // ISSQN without it.
    if (v >= 3.00) GerarGrupoIPI(i);
    GerarGrupoISSQN(i);
  } else {
    GerarGrupoICMS(i);
    GerarGrupoIPI(i);
    GerarGrupoII(i);
  }
  GerarGrupoPIS(i);
  GerarGrupoPISST(i);
  GerarGrupoCOFINS(i);
  GerarGrupoCOFINSST(i);
  // The destination state's share is written only when an interstate sharing percentage above zero
  // is present.
  if (imp.ICMSUFDest.pICMSInterPart > rtl::Decimal()) GerarGrupoICMSUFDest(i);
  Gerador.wGrupo("/imposto");
}

// ---- fuel ----------------------------------------------------------------------------

void TNFeW::GerarGrupoComb(std::size_t i) {
  const TComb& c = NFe.Det[i].Prod.comb;
  // The ANP code is the presence flag of the fuel group: zero or a negative number means the item
  // is not fuel.
  if (c.cProdANP <= 0) return;
  const double v = versao();
  const rtl::Decimal zero;
  Gerador.wGrupo("comb", "L01");
  campo(tcInt, "L102", "cProdANP", 9, 9, 1, std::int64_t{c.cProdANP}, "Código do produto ANP");
  if (v < 4.00) {
    dec(tcDe4, "L102a", "pMixGN", 0, 6, 0, c.pMixGN, "Percentual de Gás Natural");
  } else {
    campo(tcStr, "LA03", "descANP", 2, 95, 1, c.descANP, "Descrição do produto conforme ANP");
    // The LPG composition and the starting value belong to this one ANP code; other fuels skip all
    // four fields.
    if (c.cProdANP == 210203001) {
      // Exactly 100 takes the shorter format, since 100.0000 needs eight characters against the
      // maximum of 7, while 100.00 needs six. Other shares are mandatory: with 60, 40 and 0 the
      // zero is requested as well.
      auto percentual = [&](const char* id, const char* tag, rtl::Decimal p, const char* desc) {
        if (p == rtl::Decimal::fromInt(100))
          dec(tcDe2, id, tag, 1, 7, 0, p, desc);
        else
          dec(tcDe4, id, tag, 1, 7, 1, p, desc);
      };
      percentual("LA03a", "pGLP", c.pGLP, "Percentual do GLP derivado do petróleo no produto GLP");
      percentual("LA03b", "pGNn", c.pGNn,
                 "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      percentual("LA03c", "pGNi", c.pGNi,
                 "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      dec(tcDe2, "LA03d", "vPart", 1, 15, 1, c.vPart, "Valor de partida");
    }
  }
  if (!Trim(c.CODIF).empty())
    campo(tcEsp, "L103", "CODIF", 0, 21, 1, c.CODIF, "Código de autorização / registro do CODIF");
  // Tests for non-zero and not for above zero, so a negative quantity is written too.
  if (!c.qTemp.isZero())
    dec(tcDe4, "L104", "qTemp", 1, 16, 1, c.qTemp,
        "Quantidade de combustível faturada à temperatura ambiente.");

  // The ICMS amounts inside comb exist only below 2.00, and a single one above zero selects that
  // form. A 1.10 document with all eight at zero takes the other branch, which names the
  // consumption state directly.
  const bool legado =
      v < 2.00 && (c.ICMS.vBCICMS > zero || c.ICMS.vICMS > zero || c.ICMS.vBCICMSST > zero ||
                   c.ICMS.vICMSST > zero || c.ICMSInter.vBCICMSSTDest > zero ||
                   c.ICMSInter.vICMSSTDest > zero || c.ICMSCons.vBCICMSSTCons > zero ||
                   c.ICMSCons.vICMSSTCons > zero);
  if (legado) {
    GerarGrupoCIDE(c.CIDE);
    GerarGrupoICMSComb(c.ICMS);
    GerarGrupoICMSInter(c.ICMSInter);
    GerarGrupoICMSCons(c.ICMSCons);
  } else {
    // This is the fuel's own UFcons. The older form takes the state from ICMSCons instead, so the
    // two fields are filled separately.
    campo(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
    if (!SiglaUFValida(c.UFcons))
      Gerador.wAlerta("L120", "UFcons", "Sigla da UF de consumo", "Conteúdo inválido");
    GerarGrupoCIDE(c.CIDE);
    // A nozzle number above zero signals that pump readings were supplied.
    if (c.encerrante.nBico > 0) GerarGrupoEncerrante(c.encerrante);
    // The biodiesel blend and the fuel's origin came with layout 4.00.
    if (v >= 4.00) {
      dec(tcDe4, "LA17", "pBio", 1, 7, 0, c.pBio, "Percentual do índice de mistura do Biodiesel");
      if (!c.origComb.empty()) GerarGrupoOrigComb(c);
    }
  }
  Gerador.wGrupo("/comb");
}

// Any one amount above zero opens the group, and then the three fields are mandatory, zeros
// included.
void TNFeW::GerarGrupoCIDE(const TCIDE& c) {
  const rtl::Decimal zero;
  if (!(c.qBCProd > zero || c.vAliqProd > zero || c.vCIDE > zero)) return;
  Gerador.wGrupo("CIDE", "L105");
  dec(tcDe4, "L106", "qBCProd", 1, 16, 1, c.qBCProd, "BC da CIDE");
  dec(tcDe4, "L107", "vAliqProd", 1, 15, 1, c.vAliqProd, "Valor da alíquota (em reais)");
  dec(tcDe2, "L108", "vCIDE", 1, 15, 1, c.vCIDE, "Valor da CIDE");
  Gerador.wGrupo("/CIDE");
}

void TNFeW::GerarGrupoEncerrante(const Tencerrante& e) {
  Gerador.wGrupo("encerrante", "LA11");
  campo(tcInt, "LA12", "nBico", 1, 3, 1, std::int64_t{e.nBico}, "Número de identificação do bico");
  campo(tcInt, "LA13", "nBomba", 1, 3, 0, std::int64_t{e.nBomba},
        "Número de identificação da bomba");
  campo(tcInt, "LA14", "nTanque", 1, 3, 1, std::int64_t{e.nTanque},
        "Número de identificação do tanque");
  dec(tcDe3, "LA15", "vEncIni", 1, 15, 1, e.vEncIni,
      "Valor do Encerrante no início do abastecimento");
  dec(tcDe3, "LA16", "vEncFin", 1, 15, 1, e.vEncFin,
      "Valor do Encerrante no final do abastecimento");
  Gerador.wGrupo("/encerrante");
}

// A blend can come from several states, so there is one group per origin. The caller has already
// tested for an empty list and for 4.00.
void TNFeW::GerarGrupoOrigComb(const TComb& c) {
  for (const auto& o : c.origComb) {
    Gerador.wGrupo("origComb", "LA18");
    campo(tcStr, "LA19", "indImport", 1, 1, 1, IndImportToStr(o.indImport),
          "indicador de importação");
    campo(tcInt, "LA20", "cUFOrig", 2, 2, 1, std::int64_t{o.cUFOrig},
          "Código do UF (Unidade da Federação)");
    dec(tcDe4, "LA21", "pOrig", 1, 7, 1, o.pOrig, "Percentual originário para a UF");
    Gerador.wGrupo("/origComb");
  }
  limite(c.origComb.Count(), 30, "LA18", "origComb", "Numero do item");
}

// Has no presence test of its own: the caller enters the older form as soon as any ICMS amount is
// set, and this group is then written even if its own four values are zero. The interstate and
// consumption groups do test themselves.
void TNFeW::GerarGrupoICMSComb(const TICMSComb& c) {
  Gerador.wGrupo("ICMSComb", "L109");
  valor("L110", "vBCICMS", 1, c.vBCICMS, "BC do ICMS");
  valor("L111", "vICMS", 1, c.vICMS, "Valor do ICMS");
  valor("L112", "vBCICMSST", 1, c.vBCICMSST, "BC do ICMS ST retido");
  valor("L113", "vICMSST", 1, c.vICMSST, "Valor do ICMS Substituição Tributaria");
  Gerador.wGrupo("/ICMSComb");
}

void TNFeW::GerarGrupoICMSInter(const TICMSInter& c) {
  if (!(c.vBCICMSSTDest > rtl::Decimal() || c.vICMSSTDest > rtl::Decimal())) return;
  Gerador.wGrupo("ICMSInter", "L114");
  valor("L115", "vBCICMSSTDest", 1, c.vBCICMSSTDest, "BC do ICMS ST da UF de destino");
  valor("L116", "vICMSSTDest", 1, c.vICMSSTDest,
        "Valor do ICMS Substituição Tributaria da UF de Destino");
  Gerador.wGrupo("/ICMSInter");
}

// A consumption state is enough to open this group, even with both amounts at zero.
void TNFeW::GerarGrupoICMSCons(const TICMSCons& c) {
  if (!(c.vBCICMSSTCons > rtl::Decimal() || c.vICMSSTCons > rtl::Decimal() || !Trim(c.UFcons).empty()))
    return;
  Gerador.wGrupo("ICMSCons", "L117");
  valor("L118", "vBCICMSSTCons", 1, c.vBCICMSSTCons, "Valor do ICMS ST da UF de consumo");
  valor("L119", "vICMSSTCons", 1, c.vICMSSTCons,
        "Valor do ICMS Substituição Tributaria da UF de Consumo");
  campo(tcStr, "L120", "UFCons", 2, 2, 1, c.UFcons, "Sigla da UF de consumo");
  if (!SiglaUFValida(c.UFcons))
    Gerador.wAlerta("L120", "UFcons", "Sigla da UF de consumo", "Conteúdo inválido");
  Gerador.wGrupo("/ICMSCons");
}

}  // namespace fiscal
