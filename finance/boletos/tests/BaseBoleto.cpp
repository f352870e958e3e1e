/*
 * Puts in place the rows and folders the slip tests work on, and hands out an environment whose
 * print only adds to a counter. SetUp has to run first: convenio writes its two folders into the
 * agreement, receber then hangs a receivable on the key convenio returned, and ambiente opens the
 * slip operations on those rows through a chosen connection.
 */
#include "BaseBoleto.h"

#include <filesystem>

#include "boleto/RUDaBoleto.h"
#include "finance/boletos/Bancos.h"

void BaseBoleto::SetUp() {
  // c() and cli_ are inherited, so the base set-up comes before the first statement that uses
  // them.
  BasePagamento::SetUp();
  boletos::SemeiaBancos(c());
  remessas_ = (pasta_ / "remessa").string();
  retornos_ = (pasta_ / "retorno").string();
  std::filesystem::create_directories(remessas_);
  std::filesystem::create_directories(retornos_);
  c().execute("UPDATE tcli SET CpfCnpj = '11144477735', Endereco = 'Rua das Flores', Numero = '12', Bairro = "
              "'Centro', Cidade = 'Curitiba', Estado = 'PR', Cep = '80010100', Pessoa = 'F', Email = "
              "'cliente@exemplo.com.br' WHERE Controle = :pC",
              {{"pC", cli_}});
  c().execute("DELETE FROM tempresa");
  c().execute("INSERT INTO tempresa (Controle, Empresa, Telefone) VALUES (1, 'AUTO PEÇAS SILVA LTDA', '4133334444')");
}

// The three range texts go in as given, leading zeros too: after '0000099' the next number drawn
// is '0000100', in the same width.
std::int64_t BaseBoleto::convenio(const char* inicial, const char* atual, const char* final_, const std::string& forma) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tconveniobancario (Nome, CpfCnpj, Pessoa, Endereco, Numero, Bairro, Cidade, Estado, "
                  "Cep, Banco, Agencia, AgenciaDigito, Conta, ContaDigito, TipoCobranca, TipoCarteira, Carteira, "
                  "Convenio, TipoEmissao, Caracteristica, NossoNumeroInicial, NossoNumeroAtual, NossoNumeroFinal, "
                  "Multa, Juros, DiasProtesto, TipoImpressao, Leiaute, CaminhoRemessa, CaminhoRetorno, FormaRegistrar) "
                  "VALUES ('AUTO PECAS SILVA LTDA', '11222333000181', 'J', 'Av. Brasil', '500', 'Centro', 'Curitiba', "
                  "'PR', '80010100', 237, '3064', '3', '1234567', '8', 'cobBradesco', 'tctSimples', '09', "
                  "'4271234', 'tbCliEmite', 'tcSimples', :pI, :pA, :pF, 2.00, 1.00, 5, 'lPadrao', 'c400', :pR, :pT, "
                  ":pForma)",
                  {{"pI", std::string(inicial)},
                   {"pA", std::string(atual)},
                   {"pF", std::string(final_)},
                   {"pR", remessas_},
                   {"pT", retornos_},
                   {"pForma", forma.empty() ? db::Param(nullptr) : db::Param(forma)}})
          .lastInsertId);
}

// Origin number, instalment 01/01 and the emission of 2026-03-02 are fixed, so two calls with one
// `numero` may differ only by key, and a `venc` before that day makes a title the checks refuse.
std::int64_t BaseBoleto::receber(std::int64_t conv, const std::string& numero, const char* total, const rtl::Date& venc,
                                 const std::string& origem, const std::string& nossoNumero) {
  return static_cast<std::int64_t>(
      c().execute("INSERT INTO tcontasr (Documento, Numero, DocOrigem, NumOrigem, NumParcela, QtdParcela, Cliente, "
                  "Valor, Total, Emissao, Vencimento, ConvenioBancario, NossoNumero, Historico) VALUES ('CR', :pN, :pO, "
                  "'000001', '01', '01', :pC, :pT, :pT, '2026-03-02', :pV, :pCB, :pNN, 'Venda (peças) [balcão]')",
                  {{"pN", numero},
                   {"pO", origem},
                   {"pC", cli_},
                   {"pT", dec(total).sql()},
                   {"pV", venc},
                   {"pCB", conv},
                   {"pNN", nossoNumero.empty() ? db::Param(nullptr) : db::Param(nossoNumero)}})
          .lastInsertId);
}

std::unique_ptr<boletos::AmbienteBoleto> BaseBoleto::ambiente(db::Connection* k) {
  auto a = std::make_unique<boletos::AmbienteBoleto>(k ? *k : c());
  a->caminhoPadrao = pasta_.path().string();
  // The moment is copied here; a later change of agora_ does not reach this environment.
  a->agora = [t = agora_] { return t; };
  // Holds `this`, so the environment must not outlive the fixture; the counter is atomic because
  // environments on several threads add to it.
  a->imprime = [this](boleto::TRUDaBoleto&) { ++impressos_; };
  boletos::LeEmpresa(*a);
  return a;
}
