/*
 * Builds the data a fiscal note test needs and the order that asks for the note. SetUp writes the
 * tax-burden file and the company, settings, state and payment rows; the other helpers add to that
 * database. A test creates products and a customer first, passes their keys to the sale, then adds
 * payments and takes an order by the sale's number. The sale counter and the print counter live in
 * the fixture, so numbers do not repeat within a test.
 */
#include "BaseFiscal.h"

#include <fstream>

#include "fiscal/base/fscUtil.h"
#include "lib/text_helpers.h"

void BaseFiscal::SetUp() {
  fiscal::teste::FusoFixo();
  // The sale's notes are of this moment: the authorities keep the system's clock.
  amb_.Relogio([] { return std::chrono::system_clock::now(); });
  // The component as the installation configures it; the issue of a sale's note takes
  // its state's offset itself.
  amb_.nfe.Configuracoes().WebServices().TimeZoneConf.setModoDeteccao(fiscal::tzSistema);
  pasta_ = amb_.inst.dir / "vorlen";
  std::filesystem::create_directories(pasta_);
  // Binary mode keeps the CRLF line ends as written, and the temporary stream closes the file at
  // the end of the statement. The folder must exist by then.
  std::ofstream(pasta_ / "TabelaIBPTaxSP26.1.A.csv", std::ios::binary)
      << "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
         "chave;versao;fonte\r\n"
         "87083090;;0;Freios;13.45;15.20;18;0;01/01/2026;31/12/2026;AB12CD;26.1.A;IBPT\r\n"
         "40111000;;0;Pneus;10.00;12.00;0;0;01/01/2026;31/12/2026;AB12CD;26.1.A;IBPT\r\n"
         "0107;;1;Servico;5.00;5.00;0;2.00;01/01/2026;31/12/2026;AB12CD;26.1.A;IBPT\r\n";
  c().execute("DELETE FROM tempresa");
  c().execute(
      "INSERT INTO tempresa (Controle, CNPJ, IE, EmpresaRazaoSocial, Empresa, Telefone, Cep, Rua, Numero, Bairro, "
      "CodigoMunicipio, Cidade, Estado, RegimeTributario, CFOPst, CFOPst1, CSOSNst, CFOPref, CFOPref1, CSOSNref) VALUES "
      "(1, '11.222.333/0001-81', '110042490114', 'AUTO PECAS TESTE LTDA', 'AUTO PECAS', '1133334444', '01001000', "
      "'RUA DAS FLORES', '100', 'CENTRO', '3550308', 'SAO PAULO', 'SP', '03 - REGIME NORMAL', '5403', '6403', '10', "
      "'5929', '6929', '90')");
  // This version matches the one in the table's file name and rows; change them together.
  c().execute("INSERT INTO tconf (IBPTax) VALUES ('26.1.A')");
  c().execute("INSERT INTO tnfe (Controle, Numero, Ambiente, Emissao) VALUES (1, 41, 'HOMOLOGACAO', '0')");
  c().execute("INSERT INTO tnfce (Controle, Numero, Ambiente, Emissao, IdCSC, CSC) VALUES (1, 41, 'HOMOLOGACAO', '0', "
              "'1', 'SEGREDO123')");
  c().execute("INSERT INTO tnaturezaoperacao (NaturezaOperacao, Padrao) VALUES ('VENDA DE MERCADORIA', 'S')");
  c().execute("INSERT INTO testado (Estado, Icms, Icms1, FCP) VALUES ('SP', 18, 12, 2), ('RJ', 20, 12, 2)");
  c().execute("INSERT INTO ttipopagamento (Nome, MeioPgtFiscal) VALUES ('DINHEIRO', 'DINHEIRO'), "
              "('CARTAO', 'CARTAO DE CREDITO')");
}

// `extra` and `valores` are spliced into the SQL, so each must start with a comma and they must
// pair up one to one.
std::int64_t BaseFiscal::produtoFiscal(const std::string& nome, const std::string& ncm, const std::string& tipoItem,
                                       const std::string& extra, const std::string& valores) {
  return produto(nome, "10.00", "100.00", "50", tipoItem,
                 ", NCM, CFOP, CFOP1, CST, Origem, Unidade, ICMS, CSTpiscofins, ST" + extra,
                 ", '" + ncm + "', '5102', '6102', '00', '0', 'UN', 18, '01', 'NAO'" + valores);
}

// A state other than SP gets Rio de Janeiro's city and municipality code, so only "SP" and "RJ"
// give a consistent address.
std::int64_t BaseFiscal::clienteFiscal(const std::string& uf, const std::string& cpf) {
  const auto k = cliente("CLIENTE DE TESTE", "01001000");
  c().execute(
      "UPDATE tcli SET CpfCnpj = :pC, Pessoa = 'F', Endereco = 'RUA A', Numero = '10', Bairro = 'CENTRO', "
      "Cidade = :pCid, Estado = :pUF, CodigoMunicipio = :pMun, Telefone = '1133334444' WHERE Controle = :pK",
      {{"pC", cpf}, {"pUF", uf}, {"pCid", uf == "SP" ? "SAO PAULO" : "RIO DE JANEIRO"},
       {"pMun", uf == "SP" ? "3550308" : "3304557"}, {"pK", k}});
  return k;
}

std::string BaseFiscal::venda(std::int64_t cli, std::initializer_list<Item> itens, const std::string& extraCols,
                              const std::string& extraVals) {
  // The counter is raised first, so the first sale takes 101.
  const std::string numero = lib::CompletaZeros6(std::to_string(++vendas_ + 100));
  rtl::Decimal total;
  int n = 0;
  for (const auto& i : itens) {
    // The total must parse as a plain decimal, since the result is dereferenced unchecked.
    const auto t = *rtl::Decimal::parsePlain(i.total);
    total += t;
    // `total` is already net of the discount: 90.00 with a discount of 10.00 stores Custo 100.00
    // and Total 90.00, and adds 90.00 to the sale. An unknown product key inserts no item, though
    // its total still counts.
    c().execute(
        "INSERT INTO titemvenda (Documento, Numero, NumMaterial, Produto, Quantidade, Custo, Total, VlrDesconto, "
        "NumItem, TIS) SELECT 'NC', :pN, Controle, Produto, 1, :pT + :pD, :pT, :pD, :pI, :pTis FROM tproduto WHERE "
        "Controle = :pP",
        {{"pN", numero}, {"pT", std::string(i.total)}, {"pD", std::string(i.desconto)}, {"pI", ++n},
         {"pTis", std::string(i.tis)}, {"pP", i.produto}});
  }
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total, TipoFrete, Obs" + extraCols +
                  ") VALUES ('NC', :pN, :pC, 1, '2026-03-02', :pT, '9', 'OBS DA VENDA'" + extraVals + ")",
              {{"pN", numero}, {"pC", cli}, {"pT", total.sql()}});
  return numero;
}

void BaseFiscal::pagamento(const std::string& numero, const std::string& meio, const char* valor) {
  // `meio` is matched against MeioPgtFiscal, not Nome: the card is "CARTAO DE CREDITO". An
  // unmatched value records no payment and raises no error here.
  c().execute("INSERT INTO trecebimento (Documento, Numero, TipoPagamento, Valor) SELECT 'NC', :pN, Controle, :pV "
              "FROM ttipopagamento WHERE MeioPgtFiscal = :pM",
              {{"pN", numero}, {"pV", std::string(valor)}, {"pM", meio}});
}

vendas::fiscal::PedidoNota BaseFiscal::pedido(int modelo, const std::string& numero) {
  vendas::fiscal::PedidoNota p;
  p.modelo = modelo;
  p.documento = "NC";
  p.numero = numero;
  // Read from the stored sale, which must therefore exist before the order is built.
  p.cpfCnpjLista = campo("SELECT c.CpfCnpj FROM tvenda v JOIN tcli c ON c.Controle = v.Cliente WHERE v.Numero = :pN",
                         {{"pN", numero}});
  p.pastaInstalacao = pasta_;
  // Counts the print instead of producing one; it captures the fixture, so the order must not
  // outlive it.
  p.imprime = [this](fiscal::TRUDaNFe&) { ++impressoes_; };
  return p;
}

