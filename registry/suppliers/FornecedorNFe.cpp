#include "registry/suppliers/FornecedorNFe.h"

#include <stdexcept>

#include "fiscal/nfe/fscNFeR.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace fornecedores {

fiscal::TNFe PrimeiraNFe(const std::string& xml) {
  // The file is parsed: its notes are its NFe elements, wherever an envelope puts them;
  // text inside comments or CDATA is no note. A file of one note (bare or in its
  // authorisation envelope) is read whole, protocol included; of a batch, the first note
  // is its element's bytes as they stand in the file. Either way the note keeps those
  // bytes, on which its signature is checked.
  const std::vector<std::string> notas = fiscal::NotasDoTexto(xml);
  if (notas.empty()) throw std::runtime_error("O arquivo não contém uma NF-e.");
  fiscal::TNFe nfe;
  fiscal::TNFeR r(nfe);
  r.Leitor.Arquivo = notas.front();
  if (!r.LerXml()) throw std::runtime_error("A NF-e do arquivo não pôde ser lida.");
  return nfe;
}

CamposEmitente CamposDoEmitente(const fiscal::TEmit& e) {
  CamposEmitente c;
  c.documento = lib::RemoveMascara(e.CNPJCPF);
  // A person issuer keeps its CPF (the CNPJ mask would leave the field empty).
  if (c.documento.size() == 14) c.cpfCnpj = lib::MascaraCNPJ(c.documento);
  else if (c.documento.size() == 11) c.cpfCnpj = lib::MascaraCPF(c.documento);
  c.rgInscEst = e.IE;
  c.nome = e.xNome;
  c.nomeFantasia = e.xFant;
  c.cep = lib::MascaraCEP(lib::CompletaZeros(std::to_string(e.EnderEmit.CEP), 8));
  c.endereco = e.EnderEmit.xLgr;
  c.numero = e.EnderEmit.nro;
  c.complemento = e.EnderEmit.xCpl;
  c.bairro = e.EnderEmit.xBairro;
  c.cidade = e.EnderEmit.xMun;
  c.estado = e.EnderEmit.UF;
  c.codigoMunicipio = std::to_string(e.EnderEmit.cMun);
  const std::string fone = e.EnderEmit.fone;
  c.telefone = fone.size() == 10 ? lib::MascaraTelefone(fone) : fone;
  return c;
}

std::optional<std::string> RecusaDestinatario(const fiscal::TNFe& nfe, const std::string& cnpjEmpresa) {
  if (nfe.Dest.CNPJCPF == cnpjEmpresa) return std::nullopt;
  return "O CPF e ou CNPJ do destinatario constante neste XML não é igual ao de sua empresa, portanto o fornecedor "
         "não pode ser cadastrado.\r\rCPF e ou CNPJ do destinatario constante neste XML: " +
         nfe.Dest.CNPJCPF;
}

std::optional<std::string> RecusaEmitenteCadastrado(db::Connection& c, const std::string& documento) {
  if (documento.empty() ||
      c.query("SELECT Controle FROM tforn WHERE CpfCnpj = :pD LIMIT 1", {{"pD", documento}}).empty())
    return std::nullopt;
  return "O CPF e ou CNPJ do emitente constante neste XML ja esta cadastrado como um fornecedor.\r\rCPF e ou CNPJ do "
         "emitente constante neste XML: " +
         documento;
}

namespace {

db::Param texto(const std::string& s) {
  if (s.empty()) return nullptr;
  return s;
}

// The first `n` characters (not bytes) of `s`.
std::string primeiros(const std::string& s, std::size_t n) {
  std::size_t i = 0, vistos = 0;
  while (i < s.size()) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (vistos == n) break;
      ++vistos;
    }
    ++i;
  }
  return s.substr(0, i);
}

}  // namespace

bool InsereFornecedorXML(db::Connection& c, const fiscal::TNFe& nfe) {
  const auto& e = nfe.Emit;
  const auto& end = e.EnderEmit;
  const std::string doc = lib::RemoveMascara(e.CNPJCPF);
  const std::string fone = end.fone;
  std::string telefone, celular;
  if (fone.size() == 10) telefone = lib::RemoveZerosEsquerda(fone);
  else if (fone.size() == 12) telefone = fone.substr(2, 10);
  else if (fone.size() == 11) celular = lib::RemoveZerosEsquerda(fone);
  try {
    c.execute(
        "insert into tforn ( DataCadastro, CpfCnpj, RgInscEst, Nome, NomeFantasia, Cep, Endereco, Numero, Complemento,"
        " Bairro, Cidade, Estado, CodigoMunicipio, Telefone, Celular, Pessoa, Epdv) values ( CURDATE(), :pCpfCnpj,"
        " :pRgInscEst, :pNome, :pNomeFantasia, :pCep, :pEndereco, :pNumero, :pComplemento, :pBairro, :pCidade,"
        " :pEstado, :pCodigoMunicipio, :pTelefone, :pCelular, :pPessoa, 'S')",
        {{"pCpfCnpj", texto(doc)},
         {"pRgInscEst", texto(e.IE)},
         {"pNome", e.xNome},
         {"pNomeFantasia", texto(e.xFant)},
         {"pCep", lib::CompletaZeros(std::to_string(end.CEP), 8)},
         {"pEndereco", texto(end.xLgr)},
         {"pNumero", texto(end.nro == "SEM NUMERO" ? std::string("S/N") : primeiros(end.nro, 5))},
         {"pComplemento", texto(primeiros(end.xCpl, 30))},
         {"pBairro", texto(end.xBairro)},
         {"pCidade", texto(end.xMun)},
         {"pEstado", texto(end.UF)},
         {"pCodigoMunicipio", std::to_string(end.cMun)},
         {"pTelefone", texto(telefone)},
         {"pCelular", texto(celular)},
         {"pPessoa", std::string(doc.size() == 11 ? "F" : "J")}});
    return true;
  } catch (const std::exception& x) {
    ui::showError("inserir cadastro de Fornecedor", x.what());
    return false;
  }
}

}  // namespace fornecedores
