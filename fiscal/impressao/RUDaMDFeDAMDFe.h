#pragma once
// The DAMDFE (printed companion of an MDF-e) and the printed MDF-e event. The manifest is
// read through the small model below, filled by whoever holds the manifest, so the print
// does not depend on the manifest component's own classes.
#include <set>
#include <string>
#include <vector>

#include "fiscal/print/RUDaDFeReport.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"
#include "platform/report/document.h"

class QIODevice;

namespace fiscal {

struct TDAMDFeDocumentos {
  std::string xMunDescarga;
  std::vector<std::string> chCTe, chNFe, chMDFe;
  struct Antigo {
    std::string CNPJ, serie, numero;
  };
  std::vector<Antigo> CT, NF;
};

// What the DAMDFE prints of a manifest.
struct TDadosDAMDFe {
  std::string Id;  // "MDFe" + the 44-digit key
  std::string qrCodMDFe;
  int modelo = 58, serie = 0, nMDF = 0;
  rtl::DateTime dhEmi;
  std::string UFIni, UFFim;
  bool contingencia = false;
  bool homologacao = false;
  enum Modal { rodoviario = 1, aereo, aquaviario, ferroviario } modal = rodoviario;
  // Issuer.
  std::string xNome, CNPJCPF, IE, xLgr, nro, xCpl, xBairro, xMun, UF, fone;
  int CEP = 0;
  // Totals.
  int qCTe = 0, qNFe = 0, qMDFe = 0;
  bool toneladas = false;
  rtl::Decimal qCarga;
  // Road modal.
  struct Veiculo {
    std::string placa, UF, RNTRC;
  };
  Veiculo tracao;
  std::vector<Veiculo> reboques;
  struct Condutor {
    std::string CPF, xNome;
  };
  std::vector<Condutor> condutores;
  struct ValePedagio {
    std::string CNPJForn, CNPJPg, nCompra;
  };
  std::vector<ValePedagio> pedagios;
  std::string respSeguro, xSeg, nApol;
  // Waterway modal.
  std::string cEmbar, xEmbar;
  std::vector<std::pair<std::string, std::string>> terminaisCarregamento, terminaisDescarregamento;
  // Transported documents by unloading municipality.
  std::vector<TDAMDFeDocumentos> municipios;
  std::string infCpl;
  // Authority's answer.
  int cStat = 0;
  std::string nProt, xMotivo;
  rtl::DateTime dhRecbto;
};

// An MDF-e event as printed.
struct TEventoDAMDFe {
  std::string Id, chMDFe;
  int tpEvento = 0;  // 110111 cancellation, 110112 closing, 110114 driver inclusion, ...
  std::string descEvento;
  int nSeqEvento = 1;
  rtl::DateTime dhEvento;
  bool homologacao = false;
  std::string xJust, nProt;
  // Closing: date and municipality; driver inclusion: the driver.
  rtl::DateTime dtEnc;
  std::string cMunEnc, xNomeCondutor, CPFCondutor;
  int cStatRet = 0;
  std::string xMotivoRet, nProtRet;
  rtl::DateTime dhRegEvento;
};

enum TDadosExtrasDAMDFe : std::uint8_t { deValorTotal, deRelacaoDFe };

class TRUDaMDFeDAMDFeRL : public TRUDaDFeReport {
 public:
  std::string Protocolo;
  bool Cancelada = false;
  bool Encerrado = false;
  std::set<TDadosExtrasDAMDFe> ImprimeDadosExtras{deValorTotal, deRelacaoDFe};
  bool ExibirMunicipioDescarregamento = true;
  rtl::DateTime MomentoImpressao;

  // The manifests printed, in order; a caller (or the manifest component) fills it.
  std::vector<TDadosDAMDFe> Manifestos;
  std::vector<TEventoDAMDFe> Eventos;

  void ImprimirDAMDFe(const TDadosDAMDFe* mdfe);
  // One file per manifest: the key + "-mdfe.pdf" unless a name is given.
  void ImprimirDAMDFePDF(const TDadosDAMDFe* mdfe);
  void ImprimirDAMDFePDF(QIODevice* stream, const TDadosDAMDFe* mdfe);
  void ImprimirEVENTOPDF(const TDadosDAMDFe* mdfe);

  report::Document Documento(const TDadosDAMDFe& mdfe) const;
  report::Document DocumentoEvento(const TEventoDAMDFe& evento, const TDadosDAMDFe* mdfe) const;
  // The memo lines of one unloading municipality: the entries dealt left and right.
  static std::vector<std::string> LinhasDocumentos(const TDAMDFeDocumentos& m, const std::string& cnpjEmitente);

 private:
  std::vector<const TDadosDAMDFe*> AImprimir(const TDadosDAMDFe* mdfe) const;
};

}  // namespace fiscal
