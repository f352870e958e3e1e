/*
 * Prepares the database and the sample notes that the supplier tests start from. SetUp gathers the
 * table declarations of the areas involved, creates the tables and stores one role and one
 * company; xmlNota builds a note from the fields of a Nota, and grava puts it in a file whose path
 * a screen can open. A default note counts as addressed to the company because its dest is the
 * CNPJ that SetUp stores.
 */
#include "BaseFornecedor.h"

#include <filesystem>
#include <fstream>

#include "access/TabelasAcesso.h"
#include "app/TabelasSemeadas.h"
#include "finance/TabelasFinanceiro.h"
#include "lib/Bloqueio.h"
#include "lib/core_tables.h"
#include "platform/db/schema.h"
#include "registry/products/TabelasProduto.h"
#include "registry/staff/TabelasEquipe.h"
#include "registry/suppliers/TabelasFornecedor.h"
#include "sales/TabelasVenda.h"

void BaseFornecedor::SetUp() {
  std::vector<schema::Table> t;
  for (const auto& lista : {app::TabelasSemeadas(), lib::coreTables(), lib::TabelasBloqueio(), acesso::TabelasAcesso(),
                            produtos::TabelasProduto(), equipe::TabelasEquipe(), vendas::TabelasVenda(),
                            fornecedores::TabelasFornecedor(), financeiro::TabelasFinanceiro()})
    t.insert(t.end(), lista.begin(), lista.end());
  // The company record, with the CNPJ column the company registry stores (that area
  // declares the table; until it does, a note is refused as not addressed to the company).
  t.push_back(schema::table("tempresa", {schema::controle(), {"CNPJ", "varchar(14)"}}));
  // The tables are declared and then created; the inserts below need them in place.
  schema::add(t);
  schema::apply(c(), t);
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
  c().execute("INSERT INTO tempresa (Controle, CNPJ) VALUES (1, :pC)", {{"pC", std::string(kCnpjEmpresa)}});
  // Matches the role stored above, whose AcessoCompleto is S; TearDown sets both globals back to
  // 0.
  PapelLogado = 1;
  UsuarioLogado = 1;
}

std::string BaseFornecedor::xmlNota(const Nota& n) {
  // Fields go in unescaped, so they must not hold & or <. The infNFe Id is fixed and does not
  // follow doc. NFe repeats the namespace so that it can be cut out and stand alone; the note
  // carries no signature or protocol.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
         "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
         "<infNFe Id=\"NFe35261211222333000181550010000000101000000105\" versao=\"4.00\"><ide><cUF>35</cUF>"
         "<cNF>00000010</cNF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>10</nNF>"
         "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
         "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>5</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
         "<indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide><emit><" +
         n.tagDoc + ">" + n.doc + "</" + n.tagDoc +
         "><xNome>PNEUS SUL LTDA</xNome><xFant>PNEUS SUL</xFant><enderEmit><xLgr>AV PAULISTA</xLgr><nro>" + n.nro +
         "</nro><xCpl>SALA 1</xCpl><xBairro>" + n.bairro + "</xBairro><cMun>" + n.cMun +
         "</cMun><xMun>" + n.municipio + "</xMun><UF>SP</UF><CEP>" + n.cep + "</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>" +
         n.fone + "</fone></enderEmit><IE>" + n.ie + "</IE><CRT>3</CRT></emit><dest><CNPJ>" + n.dest +
         "</CNPJ><xNome>LOJA DE PNEUS</xNome><indIEDest>9</indIEDest></dest></infNFe></NFe></nfeProc>";
}

std::string BaseFornecedor::grava(const std::string& xml) {
  const auto dir = std::filesystem::temp_directory_path() / ("vorlen-forn-" + db_.name());
  std::filesystem::create_directories(dir);
  // The counter gives each file of a run its own name, so a later note does not overwrite an
  // earlier one.
  static int n = 0;
  const auto f = dir / ("nota" + std::to_string(++n) + ".xml");
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(f) << xml;
  return f.string();
}
