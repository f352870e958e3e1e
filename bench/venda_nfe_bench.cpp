// A saved 50-item sale to a signed, valid NF-e, printed and never asserted: the note
// filled from the sale on the private test server (scripts/testdb) - header, items,
// products, customer, company, state table, payments, tax-burden table - then written,
// signed and validated by the component, against the same note already in memory written,
// signed and validated by the same component, in the same rounds. Target: at most 1.5
// times the in-memory path.
#include <cstdio>
#include <fstream>
#include <vector>

#include "app/ListaTabelas.h"
#include "bench/medida.h"
#include "fiscal/lookups/RUDaIBPTax.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/NotaVenda.h"
#include "platform/testing/caminhos.h"

namespace {

// Expects empty tables: the sale refers to customer, seller and payment type by key 1, and those
// rows are inserted without a key, counting on the server to number them from 1.
void Instala(db::Connection& c) {
  c.execute(
      "INSERT INTO tempresa (Controle, CNPJ, IE, EmpresaRazaoSocial, Empresa, Telefone, Cep, Rua, Numero, Bairro, "
      "CodigoMunicipio, Cidade, Estado, RegimeTributario, CFOPst, CFOPst1, CSOSNst) VALUES (1, '11.222.333/0001-81', "
      "'110042490114', 'AUTO PECAS TESTE LTDA', 'AUTO PECAS', '1133334444', '01001000', 'RUA DAS FLORES', '100', "
      "'CENTRO', '3550308', 'SAO PAULO', 'SP', '03 - REGIME NORMAL', '5403', '6403', '10')");
  c.execute("INSERT INTO tconf (IBPTax) VALUES ('26.1.A')");
  c.execute("INSERT INTO tnfe (Controle, Numero, Ambiente, Emissao) VALUES (1, 41, 'HOMOLOGACAO', '0')");
  c.execute("INSERT INTO testado (Estado, Icms, Icms1, FCP) VALUES ('SP', 18, 12, 2)");
  c.execute("INSERT INTO ttipopagamento (Nome, MeioPgtFiscal) VALUES ('DINHEIRO', 'DINHEIRO')");
  c.execute("INSERT INTO tvend (Nome) VALUES ('VENDEDOR')");
  c.execute("INSERT INTO tcli (Nome, CpfCnpj, Pessoa, Endereco, Numero, Bairro, Cidade, Estado, CodigoMunicipio, Cep, "
            "Telefone) VALUES ('CLIENTE DE TESTE', '11144477735', 'F', 'RUA A', '10', 'CENTRO', 'SAO PAULO', 'SP', "
            "'3550308', '01001000', '1133334444')");
  // Fifty products alike but for the name. Their NCM, 87083090, is the one the tax-burden table
  // written in main has a row for.
  for (int i = 0; i < 50; ++i)
    c.execute("INSERT INTO tproduto (Produto, Custo, Venda, Qtd, TipoItemSped, NCM, CFOP, CFOP1, CST, Origem, Unidade, "
              "ICMS, CSTpiscofins, ST) VALUES (:pN, 10, 21, 1000, '00 - MERCADORIA', '87083090', '5102', '6102', '00', "
              "'0', 'UN', 18, '01', 'NAO')",
              {{"pN", "PASTILHA " + std::to_string(i)}});
  // Makes one item of every product in tproduto, so it must come after the products are inserted.
  // NumItem reuses the product's key, which gives 1 to 50 only while the table's numbering starts
  // at 1.
  c.execute("INSERT INTO titemvenda (Documento, Numero, NumMaterial, Produto, Quantidade, Custo, Total, VlrDesconto, "
            "NumItem, TIS) SELECT 'NC', '000101', Controle, Produto, 1, 21, 21, 0, Controle, '00' FROM tproduto");
  // The total has to agree with the items: 50 x 21 = 1050. The single payment below covers the
  // same amount.
  c.execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total, TipoFrete) VALUES ('NC', "
            "'000101', 1, 1, '2026-03-02', 1050, '9')");
  c.execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor) VALUES ('NC', '000101', 1, 1050)");
}

}  // namespace

int main() {
  testing_support::useBrazilianLocale();
  testing_support::TestDatabase banco;
  db::Connection& c = banco.conn();
  app::RegistraTabelas();
  schema::apply(c, schema::tables());
  Instala(c);
  testing_support::TempDir pasta;
  const auto tabela = pasta.path() / "TabelaIBPTaxSP26.1.A.csv";
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before AbrirTabela reads it.
  std::ofstream(tabela, std::ios::binary)
      << "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
         "chave;versao;fonte\r\n87083090;;0;Freios;13.45;15.20;18;0;01/01/2026;31/12/2026;AB12CD;26.1.A;IBPT\r\n";
  fiscal::TRUDaIBPTax ibpt;
  if (!ibpt.AbrirTabela(tabela.string())) return std::fprintf(stderr, "tabela IBPT ilegível\n"), 1;

  fiscal_teste::CertificadosTeste certs;
  fiscal::TRUDaNFe nfe;
  auto& cfg = nfe.Configuracoes();
  cfg.Geral().setSSLLib(fiscal::libOpenSSL);
  cfg.Certificados().setArquivoPFX(certs.pfx);
  cfg.Certificados().setSenha(certs.senha);
  cfg.WebServices().Ambiente = fiscal::taHomologacao;
  cfg.WebServices().setUF("SP");
  cfg.Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4");
  cfg.Arquivos().Salvar = false;
  cfg.Geral().Salvar = false;
  cfg.Geral().setModeloDF(fiscal::moNFe);
  cfg.Geral().VersaoDF = fiscal::ve400;

  // One set of note data serves every round: number, code and date are fixed, so the rounds build
  // the same note. The two rates are read from the database once, here, outside the clock. `d`
  // keeps a pointer to `ibpt`, which must outlive its use.
  vendas::fiscal::DadosNota d;
  d.modelo = 55;
  d.nNF = 42;
  d.cNF = 31415926;
  d.agora = {{2026, 3, 2}, {10, 0, 0}};
  d.naturezaOperacao = "VENDA DE MERCADORIA";
  d.verProc = "1.0.0.0";
  d.aliquotaPIS = vendas::fiscal::AliquotaPIS(c);
  d.aliquotaCOFINS = vendas::fiscal::AliquotaCOFINS(c);
  d.ibpt = &ibpt;

  // The sale's path: read and filled from the database, then written, signed, validated.
  // `preencher` gets the time of the fill alone.
  auto daVenda = [&](double& preencher) -> fiscal::TNFe {
    // Leaves one note in the list per round; without it the earlier notes would be signed and
    // validated again and the times would grow.
    nfe.NotasFiscais.Clear();
    fiscal::NotaFiscal& n = nfe.NotasFiscais.Add();
    // This clock runs inside the one around the whole call, so the fill is a part of the sale's
    // time, not an addition to it.
    preencher = cronometra([&] {
      vendas::fiscal::MontaNotaVenda(c, "NC", "000101", d, n.NFe());
      vendas::fiscal::PagamentosNota(c, "NC", "000101", false, n.NFe());
    });
    // Copied before signing, so the in-memory path starts from the note as filled, not from a
    // signed one. The copy counts in this path's time, as the assignment in `daMemoria` counts in
    // the other's.
    const fiscal::TNFe preenchida = n.NFe();
    nfe.NotasFiscais.Assinar();
    nfe.NotasFiscais.Validar();
    nfe.NotasFiscais.GerarNFe();
    return preenchida;
  };
  // The same note already in memory: written, signed, validated.
  auto daMemoria = [&](const fiscal::TNFe& nota) {
    nfe.NotasFiscais.Clear();
    nfe.NotasFiscais.Add().NFe() = nota;
    nfe.NotasFiscais.Assinar();
    nfe.NotasFiscais.Validar();
    nfe.NotasFiscais.GerarNFe();
  };
  fiscal::TNFe nota;
  double preencher = 0;
  try {
    // The assignment is evaluated first and yields `nota`, so each pass runs the sale's path and
    // then the in-memory path on its result. A note that cannot be produced ends the program here,
    // before any round is timed.
    for (int r = 0; r < 3; ++r) daMemoria(nota = daVenda(preencher));  // warms the schema and the certificate
  } catch (const std::exception& e) {
    return std::fprintf(stderr, "a nota da venda não foi gerada: %s\n", e.what()), 1;
  }
  const std::size_t bytes = nfe.NotasFiscais[0].XMLOriginal().size();
  std::vector<double> venda, memoria, razao, preenchimento;
  for (int r = 0; r < 31; ++r) {
    // The sale's path goes first because it produces the `nota` that the in-memory path takes
    // next.
    const double tv = cronometra([&] { nota = daVenda(preencher); });
    const double tm = cronometra([&] { daMemoria(nota); });
    venda.push_back(tv);
    memoria.push_back(tm);
    // The ratio is taken round by round, so its median need not equal the ratio of the printed
    // medians. Rounds of 10/5, 12/8 and 11/10 ms have ratios 2, 1.5 and 1.1, median 1.5, while the
    // medians give 11/8 = 1.375.
    razao.push_back(tv / tm);
    preenchimento.push_back(preencher);
  }
  const Medida v = resume(venda), m = resume(memoria), q = resume(razao), p = resume(preenchimento);
  std::printf("NF-e de uma venda gravada de 50 itens (%zu bytes), mediana de 31 rodadas: da venda %.3f ms (ler, "
              "preencher, escrever, assinar, validar; dos quais ler e preencher %.3f ms), da memória %.3f ms "
              "(escrever, assinar, validar), razão %.2f (min %.2f, max %.2f; alvo <= 1.5)\n",
              bytes, v.mediana, p.mediana, m.mediana, q.mediana, q.minimo, q.maximo);
  return 0;
}
