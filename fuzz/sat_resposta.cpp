// The SAT device's answers on any text, through the component's own commands: the first
// byte picks the command (sale, cancellation, log extraction, the queries), every device
// call of it answers the rest. An answer is read (the CF-e inside decoded) or refused with
// the SAT component's error; it never hangs, crashes or fails otherwise.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fiscal/sat/RUDaIntegradorXML.h"
#include "fiscal/sat/RUDaSAT.h"
#include "fiscal/sat/RUDaSATClass.h"

namespace {
const char kVenda[] =
    "<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CNPJ>11222333000181</CNPJ><signAC>x</signAC>"
    "<numeroCaixa>001</numeroCaixa></ide><emit><CNPJ>11222333000181</CNPJ><IE>111111111111</IE>"
    "<indRatISSQN>N</indRatISSQN></emit><dest/><det nItem=\"1\"><prod><cProd>1</cProd><xProd>A</xProd>"
    "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>1.00</vUnCom><indRegra>A</indRegra>"
    "</prod><imposto><ICMS><ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00></ICMS>"
    "</imposto></det><total/><pgto><MP><cMP>01</cMP><vMP>1.00</vMP></MP></pgto></infCFe></CFe>";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  // An empty answer sends the command on to the device itself, which is not there.
  if (tamanho < 2) return 0;
  using namespace fiscal::sat;
  const std::string resposta(reinterpret_cast<const char*>(dados) + 1, tamanho - 1);
  TRUDaIntegradorXML integrador;
  TRUDaSAT sat;
  sat.setIntegrador(&integrador);
  sat.setModelo(mfe_Integrador_XML);
  sat.Config.infCFe_versaoDadosEnt = rtl::Decimal::fromDouble(0.07);
  sat.ValidarNumeroSessaoResposta = false;
  sat.OnGetcodigoDeAtivacao = [](std::string& c) { c = "12345678"; };
  sat.OnGetsignAC = [](std::string& c) { c = "x"; };
  const auto responde = [&](std::string& r) { r = resposta; };
  const auto respondeDados = [&](const std::string&, std::string& r) { r = resposta; };
  sat.OnEnviarDadosVenda = respondeDados;
  sat.OnCancelarUltimaVenda = respondeDados;
  sat.OnConsultarNumeroSessao = respondeDados;
  sat.OnConsultaStatusOperacional = responde;
  sat.OnExtrairLogs = responde;
  sat.OnConsultarSAT = responde;
  sat.OnConsultarUltimaSessaoFiscal = responde;
  try {
    sat.Inicializar();
    switch (dados[0] % 7) {
      case 0: sat.EnviarDadosVenda(kVenda); break;
      case 1:
        sat.CancelarUltimaVenda("CFe35240311222333000181590001234560001231234567",
                                "<CFeCanc><infCFe chCanc=\"CFe35240311222333000181590001234560001231234567\">"
                                "<ide><CNPJ>11222333000181</CNPJ><signAC>x</signAC><numeroCaixa>001</numeroCaixa>"
                                "</ide><emit/><dest/><total/></infCFe></CFeCanc>");
        break;
      case 2: {
        std::vector<std::string> linhas;
        sat.ExtrairLogs(linhas);
        break;
      }
      case 3: sat.ConsultarSAT(); break;
      case 4: sat.ConsultarStatusOperacional(); break;
      case 5: sat.ConsultarNumeroSessao(123456); break;
      default: sat.ConsultarUltimaSessaoFiscal(); break;
    }
  } catch (const ERUDaSATErro&) {
    // refused
  }
  return 0;
}
